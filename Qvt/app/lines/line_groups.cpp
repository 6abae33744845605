// Copies of the line-item window's groups and the looks the worker publishes for them.
#include "Qvt/app/lines/line_groups.h"

#include <algorithm>
#include <cstdlib>

#include "Qvt/app/qvt_app.h"
#include "Qvt/app/lines/line_layout.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"

// Constructor and destructor stand here, where print_group.h makes CPrintGroup a complete type.
// The header only declares the class, and the unique_ptr members need the full type to delete
// their groups.
PosLineGroups::PosLineGroups() = default;
PosLineGroups::~PosLineGroups() = default;

// The copy is a round trip through memory: flush writes the group into image, and persistent::load
// builds a new object from it. Null when the loaded object is no CPrintGroup.
std::unique_ptr<CPrintGroup> CopyPosGroup(const CPrintGroup& group) {
  QVTMemFile image;
  {
    // Storing moves the items by the band's edge and back; the group is the caller's
    // for that time and unchanged afterwards.
    persistent_QVTMemFile store(image);
    const_cast<CPrintGroup&>(group).flush(store);
  }
  image.Rewind();
  std::unique_ptr<persistent> object;
  {
    // The designer's load puts the items back where they stood, switched-off ones too
    // (the run time's group has none left).
    qvtprint::ItemLoadScope designer(true);
    persistent_QVTMemFile store(image);
    object = persistent::load(store);
  }
  auto* copy = dynamic_cast<CPrintGroup*>(object.get());
  if (copy == nullptr) return nullptr;
  // Until the cast has succeeded object keeps the loaded instance, so the early return above frees
  // it. From here owned is the single owner.
  object.release();
  std::unique_ptr<CPrintGroup> owned(copy);
  for (auto& item : owned->GetItemList()) {
    CPrintData* data = item->IsCPrintData();
    if (data == nullptr) continue;
    CItemLock hold(data->Lock());
    // ApplyLook writes only into values that have a buffer; without this an item stored without
    // one would never take a row's value.
    if (data->GetValue().GetData() == nullptr) data->GetValue().Alloc();
    data->Binding().SetLinkedField(&data->GetValue());
  }
  return owned;
}

// Items are paired by their index alone, so lists of different length are left untouched. A pair
// whose two items differ in type is skipped, the rest still get their functions.
void CopyControlFunctions(const CPrintGroup& from, CPrintGroup& to) {
  const auto& source = from.GetItemList();
  auto& target = to.GetItemList();
  if (source.size() != target.size()) return;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (const auto* combo = dynamic_cast<const CPrintComboBox*>(source[i].get())) {
      if (auto* copy = dynamic_cast<CPrintComboBox*>(target[i].get())) {
        copy->Options().SetFillFunction(combo->Options().GetFillFunction());
        copy->Options().SetSelectFunction(combo->Options().GetSelectFunction());
      }
    } else if (const auto* button = dynamic_cast<const CPrintButton*>(source[i].get())) {
      if (auto* copy = dynamic_cast<CPrintButton*>(target[i].get())) copy->Options().SetClickFunction(button->Options().GetClickFunction());
    } else if (const auto* box = dynamic_cast<const CPrintInfoBox*>(source[i].get())) {
      if (auto* copy = dynamic_cast<CPrintInfoBox*>(target[i].get())) {
        copy->Options().SetSelectFunction(box->Options().GetSelectFunction());
        copy->Options().SetClickFunction(box->Options().GetClickFunction());
      }
    }
  }
}

namespace {

// Where the mask holds several groups of one kind the first counts, as BuildPosLineLayout also
// chooses its line and text-line group; item indexes and columns thus come from the same group.
const CPrintGroup* FirstGroup(const QVTApp& app, PrintGroupID kind) {
  const QVTPrintDoc* mask = app.ScreenMask().Document();
  if (mask == nullptr) return nullptr;
  for (const auto& group : mask->GetGroups())
    if (group->ID() == kind) return group.get();
  return nullptr;
}

std::unique_ptr<CPrintGroup> CopyOf(const QVTApp& app, PrintGroupID kind) {
  const CPrintGroup* group = FirstGroup(app, kind);
  return group != nullptr ? CopyPosGroup(*group) : nullptr;
}

// The index of the group's first data item bound to field; -1 without one.
int ItemOf(const CPrintGroup* group, const DField* field) {
  // A null field must end here: a data item linked to nothing would otherwise compare equal to it
  // and be taken for the field's item.
  if (group == nullptr || field == nullptr) return -1;
  const auto& items = group->GetItemList();
  for (std::size_t i = 0; i < items.size(); ++i) {
    CPrintData* data = items[i]->IsCPrintData();
    if (data != nullptr && data->Binding().GetLinkedField() == field) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::shared_ptr<PosLineGroups> CopyPosLineGroups(const QVTApp& app, const PosLineLayout& layout,
                                                 const PosLineFields& fields) {
  const CPrintGroup* line = FirstGroup(app, kGroupPositions);
  if (line == nullptr) return nullptr;
  auto groups = std::make_shared<PosLineGroups>();
  groups->line = CopyPosGroup(*line);
  groups->text = CopyOf(app, kGroupTextLine);
  if (groups->line != nullptr) CopyControlFunctions(*line, *groups->line);
  if (const CPrintGroup* text = FirstGroup(app, kGroupTextLine); text != nullptr && groups->text != nullptr)
    CopyControlFunctions(*text, *groups->text);
  // Both pointers are borrowed from the application's mask; PosLineGroups does not delete them,
  // and they must not be used once that document is gone.
  groups->mask = app.ScreenMask().Document();
  groups->program = app.ScreenMask().Document() != nullptr ? app.ScreenMask().Document()->GetMac() : nullptr;
  groups->title = CopyOf(app, kGroupTitle);
  groups->head = CopyOf(app, kGroupPositionHead);
  groups->system = CopyOf(app, kGroupPositionSystem);
  if (groups->line == nullptr) return nullptr;
  // The search runs in the mask's own groups, since the copies' items are linked to their own
  // values and no longer to a DField. The indexes fit the copies because the items keep their
  // order. With fields {key, A, B} and items 1 and 3 bound to A and B, columnItems becomes {-1, 1,
  // 3}.
  for (const DField* field : fields.fields) groups->columnItems.push_back(ItemOf(line, field));
  groups->textItem = ItemOf(FirstGroup(app, kGroupTextLine), fields.text);
  for (const DField* text : fields.moreTexts)
    groups->moreTextItems.push_back(ItemOf(FirstGroup(app, kGroupTextLine), text));
  // For a line key of 6 characters that no item shows, BuildPosLineLayout makes a first column of
  // max(400, 6 * 100) = 600 units, and keyShift becomes 600.
  if (!groups->columnItems.empty() && groups->columnItems.front() < 0 && !layout.columns.empty())
    groups->keyShift = layout.columns.front().width;
  return groups;
}

// shown, texts and values get one entry per item, empty strings for items without data, so that
// entry i belongs to item i when ApplyLook reads them. The level is asked first; the script
// decides only about items the level shows.
PosGroupLook LookOf(CPrintGroup& group, dvrun::MacMacro* program, std::int32_t level) {
  PosGroupLook look;
  look.group = group.ID();
  group.CalcFormat(program);
  for (const auto& item : group.GetItemList()) {
    look.shown.push_back(item->IsDisplay(level) && item->IsVisible(program));
    CPrintData* data = item->IsCPrintData();
    look.texts.push_back(data != nullptr ? std::string(data->GetText().c_str()) : std::string());
    std::string value;
    if (data != nullptr) {
      // The raw text is copied while the item is locked, so the look holds no pointer into the
      // group's buffer.
      CItemLock hold(data->Lock());
      if (const char* raw = data->GetValue().GetData(); raw != nullptr) value = raw;
    }
    look.values.push_back(std::move(value));
  }
  return look;
}

void ApplyLook(CPrintGroup& copy, const PosGroupLook& look) {
  auto& items = copy.GetItemList();
  // One list of another length rejects the whole look before an item is changed.
  if (look.texts.size() != items.size() || look.values.size() != items.size() || look.shown.size() != items.size())
    return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The flag is reset as well as set, because one copy can take many looks in turn: an item
    // hidden for one row must come back for the next.
    if (look.shown[i]) {
      items[i]->Flags().ResetFlag(kItemInvisible);
    } else {
      items[i]->Flags().SetFlag(kItemInvisible);
    }
    CPrintData* data = items[i]->IsCPrintData();
    if (data == nullptr) continue;
    data->SetText(CString(look.texts[i]));
    CItemLock hold(data->Lock());
    if (data->GetValue().GetData() != nullptr) data->GetValue().Copy(look.values[i].c_str());
  }
}
