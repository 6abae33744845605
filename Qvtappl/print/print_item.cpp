// CPrintItem: construction, copies, the stored part, access by level and the search.
#include "Qvtappl/print/print_item.h"

#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"

CPrintItem::CPrintItem() = default;

CPrintItem::CPrintItem(ControlType type) : controlType_(type) {}

CPrintItem::CPrintItem(const CPrintItem& other)
    : persistent(other),
      bounds_(other.bounds_),
      objId_(other.objId_),
      symbol_(other.symbol_),
      flags_(other.flags_),
      invisibleText_(other.invisibleText_),
      shown_(other.shown_),
      displayLevel_(other.displayLevel_),
      changeLevel_(other.changeLevel_),
      conditionText_(other.conditionText_),
      controlType_(other.controlType_) {}

CPrintItem& CPrintItem::operator=(const CPrintItem& other) {
  if (this == &other) return *this;
  bounds_ = other.bounds_;
  selected_ = other.selected_;
  hitPoint_ = other.hitPoint_;
  objId_ = other.objId_;
  symbol_ = other.symbol_;
  flags_ = other.flags_;
  invisibleText_ = other.invisibleText_;
  invisibleFunction_ = other.invisibleFunction_;
  shown_ = other.shown_;
  displayLevel_ = other.displayLevel_;
  changeLevel_ = other.changeLevel_;
  conditionText_ = other.conditionText_;
  pageText_ = other.pageText_;
  changed_ = other.changed_;
  controlType_ = other.controlType_;
  return *this;
}

CPrintItem::~CPrintItem() = default;

std::int16_t CPrintItem::version() const { return 1; }

void CPrintItem::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"CPrintItem"} << bounds_ << objId_ << symbol_
          << static_cast<std::int32_t>(flags_) << invisibleText_
          << static_cast<std::int32_t>(controlType_) << displayLevel_ << changeLevel_
          << conditionText_ << std::int32_t{0} << pageText_ << std::int32_t{1}
          << persistent_label{"End CPrintItem"};
    return;
  }
  std::int32_t flags = 0;
  std::int32_t type = 0;
  std::int32_t reserved = 0;
  store >> persistent_label{"CPrintItem"} >> bounds_ >> objId_ >> symbol_ >> flags >>
      invisibleText_ >> type >> displayLevel_ >> changeLevel_ >> conditionText_ >> reserved >>
      pageText_ >> reserved >> persistent_label{"End CPrintItem"};
  flags_ = static_cast<std::uint32_t>(flags);
  controlType_ = static_cast<ControlType>(type);
}

CPrintData* CPrintItem::IsCPrintData() { return nullptr; }

const char* CPrintItem::StandardSymbol() const { return "zzitem"; }

const char* CPrintItem::ItemName() const { return "PrintItem"; }

bool CPrintItem::IsVisible(dvrun::MacMacro* program) {
  if (IsMorv()) return !Is(kItemInvisible) && !(Is(kItemSwitchedOff) && !Is(kItemShowSwitchedOff));
  if (program != nullptr) {
    if (invisibleFunction_ != 0 && Is(kItemConditionallyInvisible)) {
      return RunFunction(*program, invisibleFunction_) == 0;
    }
    return !Is(kItemInvisible);
  }
  return !Is(kItemInvisible) && shown_ != 0;
}

void CPrintItem::Calculate(dvrun::MacMacro* /*program*/) {}

void CPrintItem::CalcFormat(dvrun::MacMacro* /*program*/) {}

void CPrintItem::CalcColor(dvrun::MacMacro* /*program*/) {}

bool CPrintItem::IsEdit(std::int32_t level) const {
  return Is(kItemEditable) && (level == -1 || level >= changeLevel_);
}

bool CPrintItem::IsDisplay(std::int32_t level) const {
  return !Is(kItemInvisible) && shown_ != 0 && (level == -1 || level >= displayLevel_);
}

void CPrintItem::ReplaceSymbol(CString& text, const CString& prefix) {
  if (text.size() > 2 && prefix.size() == 2) text = prefix + text.substr(2);
}

void CPrintItem::ChangeAppSymbol(const CString& /*oldPrefix*/, const CString& /*newPrefix*/) {}

bool CPrintItem::SearchText(const CSearchDoc& search, std::uint32_t flag, const CString& text) {
  return search.Is(flag) && search.Search(text);
}

bool CPrintItem::SearchData(const CSearchDoc& search) {
  return SearchText(search, kSearchSymbols, symbol_) ||
         SearchText(search, kSearchFormulas, invisibleText_) ||
         SearchText(search, kSearchConditions, conditionText_);
}

std::int32_t CPrintItem::RunFunction(dvrun::MacMacro& program, ItemFunction entry) {
  const StackVal* result = program.ExecAt(entry);
  Invalidate();
  return result != nullptr ? result->integer : 0;
}

CString CPrintItem::RunStringFunction(dvrun::MacMacro& program, ItemFunction entry) {
  const SString text = program.ExecAtS(entry);
  Invalidate();
  return CString(text.GetData(), static_cast<std::size_t>(text.Len()));
}
