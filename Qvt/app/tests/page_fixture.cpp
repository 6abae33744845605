// The in-memory page mask of the page and focus tests.
#include "Qvt/app/tests/page_fixture.h"

#include "Qvt/app/field_codes.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtdb/fields/field_type.h"

namespace apptest {

// Shared by all fake controls, so it names the last one focused in any mask; the PageApp
// constructor resets it.
FakeControl* FakeControl::lastFocused = nullptr;

PageApp::PageApp(const std::vector<std::vector<ItemSpec>>& pages) {
  auto mask = std::make_unique<QVTPrintDoc>();
  for (const auto& page : pages) {
    auto group = std::make_unique<CPrintGroup>();
    group->SetID(kGroupScreenPage);
    for (const ItemSpec& wanted : page) {
      // The field is given the address of this buffer, and the item the address of the field. A
      // deque leaves existing elements in place as it grows at the end; a vector could move them
      // and leave those pointers dangling. The ten blanks match the field length of 10.
      values_.emplace_back(10, ' ');
      fields_.emplace_back();
      DField& field = fields_.back();
      field.SetLaTy(10, kTypeFixedText);
      field.SetData(values_.back().data());
      field.SetSymbol(SString(wanted.symbol.c_str()));
      auto item = std::make_unique<CPrintEdit>();
      item->SetControlType(CPrintItem::kEdit);
      item->SetSymbol(wanted.symbol);
      if (wanted.editable) item->Flags().SetFlag(kItemEditable);
      if (wanted.skipped) item->Flags().SetFlag(0x10);
      item->Binding().SetLinkedField(&field);
      controls_.push_back(std::make_unique<FakeControl>(item.get()));
      controls_.back()->editState = wanted.locked ? 1 : -1;
      item->Link().SetBoundControl(controls_.back().get());
      // The plain pointer has to be recorded before the item is moved into its group, which then
      // owns it.
      items_.emplace_back(wanted.symbol, item.get());
      group->AddItem(std::move(item));
    }
    mask->AddGroup(std::move(group));
  }
  ScreenMask().Set(std::move(mask));
  FakeControl::lastFocused = nullptr;
}

PageApp::~PageApp() = default;

FakeControl* PageApp::ControlOf(const std::string& symbol) const {
  CPrintControl* item = ItemOf(symbol);
  // The cast holds because the constructor binds nothing but FakeControl objects to these items.
  return item != nullptr ? static_cast<FakeControl*>(item->Link().GetBoundControl()) : nullptr;
}

CPrintControl* PageApp::ItemOf(const std::string& symbol) const {
  // When a symbol occurs twice, the item added first is found.
  for (const auto& [name, item] : items_)
    if (name == symbol) return item;
  return nullptr;
}

DField* PageApp::FieldOf(const std::string& symbol) const {
  CPrintControl* item = ItemOf(symbol);
  return item != nullptr ? dynamic_cast<DField*>(item->Binding().GetLinkedField()) : nullptr;
}

std::string PageApp::Focused() const {
  // The constructor gives each item a control, so a null lastFocused matches none and the answer
  // is empty.
  for (const auto& [name, item] : items_)
    if (item->Link().GetBoundControl() == FakeControl::lastFocused) return name;
  return "";
}

}  // namespace apptest
