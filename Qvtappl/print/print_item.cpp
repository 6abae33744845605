// CPrintItem: construction, copies, the stored part, access by level and the search.
#include "Qvtappl/print/print_item.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/print/item_script.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"

// Keeps the state common to the items of a form and answers whether an item may be seen, edited or
// found. Bounds, flag bits and access settings live in three part objects, which the copy
// operations, the stored part and the queries below all work on. Derived classes call the base
// serialize before writing their own block, and the base search before looking at their own texts.
// The script hooks are empty here, so a caller can run them on any item.
CPrintItem::CPrintItem() = default;

CPrintItem::CPrintItem(ControlType type) : controlType_(type) {}

CPrintItem::CPrintItem(const CPrintItem& other)
    : persistent(other),
      objId_(other.objId_),
      symbol_(other.symbol_),
      access_(other.access_),
      controlType_(other.controlType_) {
  // A copy is a new item: unselected and unchanged, no page text yet, its function bound
  // anew.
  frame_.SetRect(other.frame_.GetBounds());
  // Only the flag bits are taken over; copying flags_ as a whole would bring the source's changed
  // mark along.
  flags_.SetFlags(other.flags_.GetFlags());
  access_.SetPageText(CString());
  access_.SetInvisibleFunction(0);
}

CPrintItem& CPrintItem::operator=(const CPrintItem& other) {
  if (this == &other) return *this;
  frame_ = other.frame_;
  objId_ = other.objId_;
  symbol_ = other.symbol_;
  flags_ = other.flags_;
  access_ = other.access_;
  controlType_ = other.controlType_;
  return *this;
}

CPrintItem::~CPrintItem() = default;

// Text items inherit this number; the font part marks its own layout with a separate revision.
std::int16_t CPrintItem::version() const { return 1; }

// The shown switch, selection, changed mark and bound invisibility function are not part of the
// stored data. Loading goes through locals because the parts are filled by setters, and the two
// constants written as 0 and 1 are read and dropped.
void CPrintItem::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintItem"} << frame_.GetBounds() << objId_ << symbol_
          << static_cast<std::int32_t>(flags_.GetFlags()) << access_.GetInvisibleText()
          << static_cast<std::int32_t>(controlType_) << access_.GetDisplayLevel()
          << access_.GetChangeLevel() << access_.GetConditionText() << std::int32_t{0}
          << access_.GetPageText() << std::int32_t{1} << persistent_label{"End CPrintItem"};
    return;
  }
  CRect bounds;
  std::int32_t flags = 0;
  std::int32_t type = 0;
  std::int32_t reserved = 0;
  CString invisibleText;
  std::int32_t displayLevel = 0;
  std::int32_t changeLevel = 0;
  CString conditionText;
  CString pageText;
  store >> persistent_label{"CPrintItem"} >> bounds >> objId_ >> symbol_ >> flags >>
      invisibleText >> type >> displayLevel >> changeLevel >> conditionText >> reserved >>
      pageText >> reserved >> persistent_label{"End CPrintItem"};
  frame_.SetRect(bounds);
  flags_.SetFlags(static_cast<std::uint32_t>(flags));
  // The enum has a fixed 32-bit type, so stored kinds without an enumerator, such as 3 and 12,
  // survive the cast unchanged.
  controlType_ = static_cast<ControlType>(type);
  access_.SetInvisibleText(invisibleText);
  access_.SetDisplayLevel(displayLevel);
  access_.SetChangeLevel(changeLevel);
  access_.SetConditionText(conditionText);
  access_.SetPageText(pageText);
}

CPrintData* CPrintItem::IsCPrintData() { return nullptr; }

const char* CPrintItem::StandardSymbol() const { return "zzitem"; }

const char* CPrintItem::ItemName() const { return "PrintItem"; }

bool CPrintItem::IsVisible(dvrun::MacMacro* program) {
  // With flags 512 the item is hidden, with 512 + 1024 = 1536 it shows, and with 1537 bit 1 hides
  // it again. Script functions are not asked in this branch.
  if (IsMorv()) return !Flags().Is(kItemInvisible) && !(Flags().Is(kItemSwitchedOff) && !Flags().Is(kItemShowSwitchedOff));
  if (program != nullptr) {
    // Both the function and flag 2 are needed. The function then decides alone: flags 3 with a
    // result of 0 still means visible.
    if (access_.GetInvisibleFunction() != 0 && Flags().Is(kItemConditionallyInvisible)) {
      return RunItemFunction(*this, *program, access_.GetInvisibleFunction()) == 0;
    }
    return !Flags().Is(kItemInvisible);
  }
  return !Flags().Is(kItemInvisible) && access_.GetShown() != 0;
}

void CPrintItem::Calculate(dvrun::MacMacro* /*program*/) {}

void CPrintItem::CalcFormat(dvrun::MacMacro* /*program*/) {}

void CPrintItem::CalcColor(dvrun::MacMacro* /*program*/) {}

// Level -1 skips the level test but not the flag. With change level 5, level 4 is refused and 5 is
// accepted.
bool CPrintItem::IsEdit(std::int32_t level) const {
  return Flags().Is(kItemEditable) && (level == -1 || level >= access_.GetChangeLevel());
}

// Runs no script, so a conditionally invisible item is judged here by flag 1 and the shown switch
// alone.
bool CPrintItem::IsDisplay(std::int32_t level) const {
  return !Flags().Is(kItemInvisible) && access_.GetShown() != 0 &&
         (level == -1 || level >= access_.GetDisplayLevel());
}

void CPrintItem::ChangeAppSymbol(const CString& /*oldPrefix*/, const CString& /*newPrefix*/) {}

bool CPrintItem::SearchData(const CSearchDoc& search) {
  return SearchItemText(search, kSearchSymbols, symbol_) ||
         SearchItemText(search, kSearchFormulas, access_.GetInvisibleText()) ||
         SearchItemText(search, kSearchConditions, access_.GetConditionText());
}
