// The page table of a running application's window, the showing of a page and the
// items of its pages as the user's level sees them. Controls are reached only through
// the call-back codes of field_codes.h, through the control an item holds. The focus
// movement is in page_focus.cpp, the field lines in field_lines.cpp.
//
// Page levels: the mask's groups carry no level of their own in the stored format, so a
// page's level is the digit "dplevel" gives it, else 0 (no restriction). A user level of
// -1 sees every page, as it sees every item.
#include "Qvt/app/pages/app_pages.h"

#include <algorithm>

#include "Qvt/app/app_seams.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/app/pages/pages_internal.h"
#include "Qvt/app/qvt_app.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/mask_key_text.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"

using namespace fieldcode;

// ---- the page table ----

void AppPages::Build() {
  pages_.clear();
  levels_.clear();
  current_ = 0;
  QVTPrintDoc* mask = site_.Mask();
  if (mask == nullptr) return;
  const CString levels = site_.PageLevelText();
  std::size_t cursor = 0;
  const std::int32_t user = site_.UserLevel();
  for (const auto& group : mask->GetGroups()) {
    if (group->ID() != kGroupScreenPage) continue;
    std::int32_t level = 0;
    if (cursor < levels.size() && levels[cursor] != '\0') {
      const char digit = levels[cursor];
      if (digit >= '1' && digit <= '9') level = digit - '0';
      ++cursor;
    }
    if (level != 0 && user != -1 && level > user) continue;  // the next page takes the slot
    pages_.push_back(group.get());
    levels_.push_back(level);
  }
}

CPrintGroup* AppPages::Page(int page) const {
  if (page < 1 || page > Count()) return nullptr;
  return pages_[static_cast<std::size_t>(page - 1)];
}

std::int32_t AppPages::Level(int page) const {
  if (page < 1 || page > Count()) return 0;
  return levels_[static_cast<std::size_t>(page - 1)];
}

void AppPages::FindKeyEditorGroup() {
  QVTPrintDoc* mask = site_.Mask();
  if (mask == nullptr) return;
  for (const auto& group : mask->GetGroups())
    if (group->ID() == kGroupKeyEditor) keyEditorGroup_ = group.get();
  if (keyEditorGroup_ != nullptr) keyEditorExtent_ = keyEditorGroup_->GetRealBounds();
}

void AppPages::Layout(const CPoint& origin) {
  QVTPrintDoc* mask = site_.Mask();
  if (mask == nullptr) return;
  for (const auto& group : mask->GetGroups()) {
    if (group->ID() != kGroupScreenPage) continue;
    const CSize size = group->GetExtent();
    const std::int32_t height = size.cy < 0 ? -size.cy : size.cy;
    // y up: the bottom member is the upper edge.
    group->Frame().SetRect(CRect{std::min(0, size.cx), -height, std::max(0, size.cx), 0});
    group->ShiftGroup(origin.x, origin.y);
  }
}

namespace {
bool Holds(const CRect& bounds, const CPoint& point) {
  return point.x >= std::min(bounds.left, bounds.right) && point.x <= std::max(bounds.left, bounds.right) &&
         point.y >= std::min(bounds.top, bounds.bottom) && point.y <= std::max(bounds.top, bounds.bottom);
}
}  // namespace

CPrintControl* AppPages::ItemAtPoint(CPrintGroup& group, const CPoint& point) const {
  for (const auto& held : group.GetItemList())
    if (CPrintControl* control = AsControlItem(held.get()); control != nullptr && Holds(control->Frame().GetBounds(), point))
      return control;
  return nullptr;
}

DBFieldBase* AppPages::HitTestField(const CPoint& point) const {
  CPrintGroup* shown = Page(current_);
  CPrintControl* item = shown != nullptr ? ItemAtPoint(*shown, point) : nullptr;
  if (item == nullptr || !IsEditableControl(item->Link().GetBoundControl())) return nullptr;
  return item->Binding().GetLinkedField();
}

DBFieldBase* AppPages::FieldAtPoint(const CPoint& point) const {
  CPrintGroup* shown = Page(current_);
  CPrintControl* item = shown != nullptr ? ItemAtPoint(*shown, point) : nullptr;
  if (item == nullptr) return nullptr;
  if (dynamic_cast<CPrintButton*>(item) != nullptr && item->Link().GetCoField() != nullptr)
    return item->Link().GetCoField()->Binding().GetLinkedField();
  return item->Binding().GetLinkedField();
}

int AppPages::Find(int command, int page) const {
  const std::int32_t user = site_.UserLevel();
  auto reaches = [&](int candidate) {
    const std::int32_t level = Level(candidate);
    return user == -1 || level <= user;
  };
  if (command == shellcmd::kPageUp) {
    for (int candidate = std::min(page, Count() + 1) - 1; candidate >= 1; --candidate)
      if (reaches(candidate)) return candidate;
  } else if (command == shellcmd::kPageDown) {
    for (int candidate = std::max(page, 0) + 1; candidate <= Count(); ++candidate)
      if (reaches(candidate)) return candidate;
  }
  return 0;
}

int AppPages::PageOf(const CPrintItem* item) const {
  for (int page = 1; page <= Count(); ++page)
    for (const auto& held : Page(page)->GetItemList())
      if (held.get() == item) return page;
  return 0;
}

dvrun::MacMacro* AppPages::Program() const {
  return site_.Mask() != nullptr ? site_.Mask()->GetMac() : nullptr;
}

void AppPages::OnControl(FieldControl* control, const std::function<void(FieldControl&)>& call) const {
  if (control == nullptr) return;
  if (AppWindowLink* window = site_.Window())
    window->OnControl(*control, call);
  else
    call(*control);
}

void AppPages::StoreControl(FieldControl* control, int command) const {
  OnControl(control, [command](FieldControl& bound) { bound.Store(command); });
}

CPrintItem* AppPages::ControlItem(FieldControl* control) const {
  CPrintItem* item = nullptr;
  OnControl(control, [&item](FieldControl& field) { item = field.BoundItem(); });
  return item;
}

bool AppPages::IsEditableControl(FieldControl* control) const {
  int state = fieldstate::kLocked;
  OnControl(control, [&state](FieldControl& field) { state = field.EditState(); });
  return state == fieldstate::kEditable;
}

void AppPages::RefreshItem(CPrintItem* item) const {
  OnControl(pageitems::ControlOf(item), [](FieldControl& bound) { bound.Refresh(true); });
}

// ---- showing pages and refreshing ----

void AppPages::Show(int page) {
  if (site_.InKeyEditor()) {
    UpdateControls(false);
    return;
  }
  CPrintGroup* shown = Page(page);
  if (shown == nullptr) return;
  if (current_ != 0 && current_ != page) {
    for (const auto& item : Page(current_)->GetItemList())
      OnControl(pageitems::ControlOf(AsControlItem(item.get())), [](FieldControl& bound) { bound.SetShown(false); });
  }
  if (current_ == page) {
    UpdateControls(false);
    return;
  }
  for (const auto& item : shown->GetItemList()) {
    CPrintData* data = AsDataItem(item.get());
    if (data == nullptr) continue;
    if (FieldControl* control = data->Link().GetBoundControl())
      OnControl(control, [](FieldControl& bound) { bound.SetShown(true); });
    else
      data->CalcFormat(Program());
  }
  current_ = page;
}

void AppPages::UpdateControls(bool refresh) {
  QVTPrintDoc* mask = site_.Mask();
  if (mask == nullptr) return;
  bool painted = false;
  for (const auto& group : mask->GetGroups()) {
    if (group->ID() != kGroupScreenPage && group->ID() != kGroupKeyEditor) continue;
    for (const auto& item : group->GetItemList()) {
      CPrintData* data = AsDataItem(item.get());
      if (data == nullptr) continue;
      if (FieldControl* control = data->Link().GetBoundControl()) {
        if (refresh) OnControl(control, [](FieldControl& bound) { bound.Refresh(true); });
      } else {
        data->CalcFormat(Program());
        painted = true;
      }
    }
  }
  // An item without a control is only drawn when the window paints: without a redraw it
  // would go on showing the value of a record that is gone (a document just stored).
  if (painted) site_.RedrawPainted();
}

void AppPages::RefreshGroupControls(CPrintGroup& group) {
  bool painted = false;
  for (const auto& item : group.GetItemList()) {
    CPrintData* data = AsDataItem(item.get());
    if (data == nullptr) continue;
    if (FieldControl* control = data->Link().GetBoundControl()) {
      OnControl(control, [](FieldControl& bound) { bound.Refresh(true); });
    } else {
      data->CalcFormat(Program());
      painted = true;
    }
  }
  if (painted) site_.RedrawPainted();
}

void AppPages::EnableControls(bool lock, const DBFieldBase* field) {
  QVTPrintDoc* mask = site_.Mask();
  if (mask == nullptr) return;
  for (const auto& group : mask->GetGroups()) {
    if (group->ID() != kGroupScreenPage && group->ID() != kGroupKeyEditor) continue;
    for (const auto& item : group->GetItemList()) {
      CPrintControl* control = AsControlItem(item.get());
      if (control == nullptr || control->Link().GetBoundControl() == nullptr) continue;
      if (field != nullptr && control->Binding().GetLinkedField() != field) continue;
      const bool editable = !lock || control->Flags().Is(pageitems::kItemFlagNeverLocked);
      OnControl(control->Link().GetBoundControl(), [editable](FieldControl& bound) {
        if (editable)
          bound.Unlock();
        else
          bound.Lock();
      });
    }
  }
}

void AppPages::EnableKeyEntryControls(QVTMask& mask) {
  EnableControls(true, nullptr);
  for (const KeyTextLine& line : KeyTextLines(mask.Setup().GetKeyText(), mask.Setup().GetKeyCount())) {
    if (line.IsExcluded()) continue;
    for (const CString& symbol : line.Symbols())
      if (DField* field = mask.FieldLink(symbol.c_str())) EnableControls(false, field);
  }
}

// ---- items as the user's level sees them ----

CPrintData* AppPages::AsDataItem(CPrintItem* item) const {
  CPrintData* data = item != nullptr ? item->IsCPrintData() : nullptr;
  return data != nullptr && data->IsDisplay(site_.UserLevel()) ? data : nullptr;
}

CPrintControl* AppPages::AsControlItem(CPrintItem* item) const {
  auto* control = dynamic_cast<CPrintControl*>(AsDataItem(item));
  return control;
}

CPrintControl* AppPages::AsEditItem(CPrintItem* item) const {
  CPrintControl* control = AsControlItem(item);
  return control != nullptr && control->IsEdit(site_.UserLevel()) ? control : nullptr;
}

CPrintControl* AppPages::FindControlItem(const DBFieldBase* field) const {
  auto search = [&](CPrintGroup* group) -> CPrintControl* {
    for (const auto& item : group->GetItemList())
      if (CPrintControl* control = AsControlItem(item.get()); control != nullptr && control->Binding().GetLinkedField() == field)
        return control;
    return nullptr;
  };
  if (site_.InKeyEditor()) return keyEditorGroup_ != nullptr ? search(keyEditorGroup_) : nullptr;
  for (int page = 1; page <= Count(); ++page)
    if (CPrintControl* found = search(Page(page))) return found;
  return nullptr;
}

CPrintControl* AppPages::GetEditItem(CPrintGroup& group, int n) const {
  const auto& items = group.GetItemList();
  int count = 0;
  const int wanted = n < 1 ? 1 : n;
  for (std::size_t at = 1; at < items.size(); ++at) {
    if (CPrintControl* edit = AsEditItem(items[at].get()); edit != nullptr && ++count == wanted) return edit;
  }
  return items.empty() ? nullptr : AsEditItem(items.back().get());
}

