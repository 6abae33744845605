// The pages of a running application's window and the movement of the input focus over
// their fields. Controls are reached only through the call-back codes of field_codes.h,
// through the control an item holds; an item without a control is passed by every focus
// search.
//
// Page levels: the mask's groups carry no level of their own in the stored format, so a
// page's level is the digit "dplevel" gives it, else 0 (no restriction). A user level of
// -1 sees every page, as it sees every item.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/qvt_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"

using namespace fieldcode;

namespace {

constexpr std::uint32_t kItemFlagSkip = 0x10;
constexpr std::uint32_t kItemFlagNeverLocked = 0x800;

// Field flags OnFieldChanged tests.
constexpr std::uint32_t kFieldNoCopy = 0x1;
constexpr std::uint32_t kFieldIndexOffset = 0x4;
constexpr std::uint32_t kFieldCalculated = 0x20;
constexpr std::uint32_t kFieldCopyHidden = 0x80;
constexpr std::uint32_t kFieldCopyOpen = 0x100;
constexpr std::uint32_t kFieldKeepOwn = 0x200;
constexpr std::uint32_t kFieldRunEnd = 0x2000;
constexpr std::uint32_t kFieldExternal = 0x4000;

constexpr std::int32_t kModeKeyEditor = 8;

CallMeBack* ControlOf(CPrintItem* item) {
  CPrintData* data = item != nullptr ? item->IsCPrintData() : nullptr;
  return data != nullptr ? data->GetBoundControl() : nullptr;
}


DBFieldBase* FieldOf(CPrintItem* item) {
  CPrintData* data = item != nullptr ? item->IsCPrintData() : nullptr;
  return data != nullptr ? data->GetLinkedField() : nullptr;
}

DField* MaskFieldOf(CPrintItem* item) { return dynamic_cast<DField*>(FieldOf(item)); }


}  // namespace

// ---- the page table ----

void QVTApp::SetMask(std::unique_ptr<QVTPrintDoc> mask) { mask_ = std::move(mask); }

CString QVTApp::PageLevelText() const {
  const DField* levels = FileParameter("dplevel");
  return levels != nullptr && levels->GetData() != nullptr ? CString(levels->GetData()) : CString();
}

void QVTApp::BuildGroupTable() {
  pages_.clear();
  pageLevels_.clear();
  currentPage_ = 0;
  if (mask_ == nullptr) return;
  const CString levels = PageLevelText();
  std::size_t cursor = 0;
  const std::int32_t user = UserLevel();
  for (const auto& group : mask_->GetGroups()) {
    if (group->ID() != kGroupScreenPage) continue;
    std::int32_t level = 0;
    if (cursor < levels.size() && levels[cursor] != '\0') {
      const char digit = levels[cursor];
      if (digit >= '1' && digit <= '9') level = digit - '0';
      ++cursor;
    }
    if (level != 0 && user != -1 && level > user) continue;  // the next page takes the slot
    pages_.push_back(group.get());
    pageLevels_.push_back(level);
  }
}

CPrintGroup* QVTApp::Page(int page) const {
  if (page < 1 || page > PageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(page - 1)];
}

std::int32_t QVTApp::PageLevel(int page) const {
  if (page < 1 || page > PageCount()) return 0;
  return pageLevels_[static_cast<std::size_t>(page - 1)];
}

void QVTApp::FindKeyEditorGroup() {
  if (mask_ == nullptr) return;
  for (const auto& group : mask_->GetGroups())
    if (group->ID() == kGroupKeyEditor) keyEditorGroup_ = group.get();
  if (keyEditorGroup_ != nullptr) keyEditorExtent_ = keyEditorGroup_->GetRealBounds();
}

void QVTApp::LayoutPages(const CPoint& origin) {
  if (mask_ == nullptr) return;
  for (const auto& group : mask_->GetGroups()) {
    if (group->ID() != kGroupScreenPage) continue;
    const CSize size = group->GetExtent();
    const std::int32_t height = size.cy < 0 ? -size.cy : size.cy;
    // y up: the bottom member is the upper edge.
    group->SetRect(CRect{std::min(0, size.cx), -height, std::max(0, size.cx), 0});
    group->ShiftGroup(origin.x, origin.y);
  }
}

namespace {
bool Holds(const CRect& bounds, const CPoint& point) {
  return point.x >= std::min(bounds.left, bounds.right) && point.x <= std::max(bounds.left, bounds.right) &&
         point.y >= std::min(bounds.top, bounds.bottom) && point.y <= std::max(bounds.top, bounds.bottom);
}
}  // namespace

CPrintControl* QVTApp::ItemAtPoint(CPrintGroup& group, const CPoint& point) const {
  for (const auto& held : group.GetItemList())
    if (CPrintControl* control = AsControlItem(held.get()); control != nullptr && Holds(control->GetBounds(), point))
      return control;
  return nullptr;
}

DBFieldBase* QVTApp::HitTestField(const CPoint& point) {
  CPrintGroup* shown = Page(currentPage_);
  CPrintControl* item = shown != nullptr ? ItemAtPoint(*shown, point) : nullptr;
  if (item == nullptr || !IsEditableControl(item->GetBoundControl())) return nullptr;
  return item->GetLinkedField();
}

DBFieldBase* QVTApp::FieldAtPoint(const CPoint& point) const {
  CPrintGroup* shown = Page(currentPage_);
  CPrintControl* item = shown != nullptr ? ItemAtPoint(*shown, point) : nullptr;
  if (item == nullptr) return nullptr;
  if (dynamic_cast<CPrintButton*>(item) != nullptr && item->GetCoField() != nullptr)
    return item->GetCoField()->GetLinkedField();
  return item->GetLinkedField();
}

int QVTApp::FindPage(int command, int page) const {
  const std::int32_t user = UserLevel();
  auto reaches = [&](int candidate) {
    const std::int32_t level = PageLevel(candidate);
    return user == -1 || level <= user;
  };
  if (command == kCommandPageUp) {
    for (int candidate = std::min(page, PageCount() + 1) - 1; candidate >= 1; --candidate)
      if (reaches(candidate)) return candidate;
  } else if (command == kCommandPageDown) {
    for (int candidate = std::max(page, 0) + 1; candidate <= PageCount(); ++candidate)
      if (reaches(candidate)) return candidate;
  }
  return 0;
}

int QVTApp::PageOf(const CPrintItem* item) const {
  for (int page = 1; page <= PageCount(); ++page)
    for (const auto& held : Page(page)->GetItemList())
      if (held.get() == item) return page;
  return 0;
}

std::intptr_t QVTApp::ControlCall(CallMeBack* control, int code, void* first) const {
  if (control == nullptr) return 0;
  return window_ != nullptr ? window_->CallControl(*control, code, first, nullptr) : control->Call(code, first, nullptr);
}

bool QVTApp::IsEditableControl(CallMeBack* control) { return control != nullptr && ControlCall(control, kEditState) < 0; }

void QVTApp::RefreshItem(CPrintItem* item) { ControlCall(ControlOf(item), kRefresh); }

dvrun::MacMacro* QVTApp::Program() const { return mask_ != nullptr ? mask_->GetMac() : nullptr; }

// ---- showing pages and refreshing ----

void QVTApp::ShowPage(int page) {
  if (GetAppMode() == kModeKeyEditor) {
    UpdateControls(false);
    return;
  }
  CPrintGroup* shown = Page(page);
  if (shown == nullptr) return;
  if (currentPage_ != 0 && currentPage_ != page) {
    for (const auto& item : Page(currentPage_)->GetItemList())
      if (CallMeBack* control = ControlOf(AsControlItem(item.get()))) ControlCall(control, kHide);
  }
  if (currentPage_ == page) {
    UpdateControls(false);
    return;
  }
  for (const auto& item : shown->GetItemList()) {
    CPrintData* data = AsDataItem(item.get());
    if (data == nullptr) continue;
    if (CallMeBack* control = data->GetBoundControl())
      ControlCall(control, kShow);
    else
      data->CalcFormat(Program());
  }
  currentPage_ = page;
}

void QVTApp::UpdateControls(bool refresh) {
  if (mask_ == nullptr) return;
  for (const auto& group : mask_->GetGroups()) {
    if (group->ID() != kGroupScreenPage && group->ID() != kGroupKeyEditor) continue;
    for (const auto& item : group->GetItemList()) {
      CPrintData* data = AsDataItem(item.get());
      if (data == nullptr) continue;
      if (CallMeBack* control = data->GetBoundControl()) {
        if (refresh) ControlCall(control, kRefresh);
      } else {
        data->CalcFormat(Program());
      }
    }
  }
}

void QVTApp::RefreshGroupControls(CPrintGroup& group) {
  for (const auto& item : group.GetItemList()) {
    CPrintData* data = AsDataItem(item.get());
    if (data == nullptr) continue;
    if (CallMeBack* control = data->GetBoundControl())
      ControlCall(control, kRefresh);
    else
      data->CalcFormat(Program());
  }
}

void QVTApp::DetachGroupControls(CPrintGroup& group) {
  for (const auto& item : group.GetItemList()) {
    CPrintData* data = item->IsCPrintData();
    if (data == nullptr || data->GetBoundControl() == nullptr) continue;
    CallMeBack* control = data->GetBoundControl();
    data->SetBoundControl(nullptr);
    ControlCall(control, kDetach);
  }
}

void QVTApp::EnableControls(bool lock, const DBFieldBase* field) {
  if (mask_ == nullptr) return;
  for (const auto& group : mask_->GetGroups()) {
    if (group->ID() != kGroupScreenPage && group->ID() != kGroupKeyEditor) continue;
    for (const auto& item : group->GetItemList()) {
      CPrintControl* control = AsControlItem(item.get());
      if (control == nullptr || control->GetBoundControl() == nullptr) continue;
      if (field != nullptr && control->GetLinkedField() != field) continue;
      const bool editable = !lock || control->Is(kItemFlagNeverLocked);
      ControlCall(control->GetBoundControl(), editable ? kUnlock : kLock);
    }
  }
}

// ---- items as the user's level sees them ----

CPrintData* QVTApp::AsDataItem(CPrintItem* item) const {
  CPrintData* data = item != nullptr ? item->IsCPrintData() : nullptr;
  return data != nullptr && data->IsDisplay(UserLevel()) ? data : nullptr;
}

CPrintControl* QVTApp::AsControlItem(CPrintItem* item) const {
  auto* control = dynamic_cast<CPrintControl*>(AsDataItem(item));
  return control;
}

CPrintControl* QVTApp::AsEditItem(CPrintItem* item) const {
  CPrintControl* control = AsControlItem(item);
  return control != nullptr && control->IsEdit(UserLevel()) ? control : nullptr;
}

CPrintControl* QVTApp::FindControlItem(const DBFieldBase* field) const {
  auto search = [&](CPrintGroup* group) -> CPrintControl* {
    for (const auto& item : group->GetItemList())
      if (CPrintControl* control = AsControlItem(item.get()); control != nullptr && control->GetLinkedField() == field)
        return control;
    return nullptr;
  };
  if (GetAppMode() == kModeKeyEditor) return keyEditorGroup_ != nullptr ? search(keyEditorGroup_) : nullptr;
  for (int page = 1; page <= PageCount(); ++page)
    if (CPrintControl* found = search(Page(page))) return found;
  return nullptr;
}

CPrintControl* QVTApp::GetEditItem(CPrintGroup& group, int n) const {
  const auto& items = group.GetItemList();
  int count = 0;
  const int wanted = n < 1 ? 1 : n;
  for (std::size_t at = 1; at < items.size(); ++at) {
    if (CPrintControl* edit = AsEditItem(items[at].get()); edit != nullptr && ++count == wanted) return edit;
  }
  return items.empty() ? nullptr : AsEditItem(items.back().get());
}

CPrintControl* QVTApp::NextEnabledEditItem(CPrintGroup& group, CPrintItem* item) const {
  bool after = false;
  for (const auto& held : group.GetItemList()) {
    if (after) {
      CPrintControl* edit = AsEditItem(held.get());
      if (edit != nullptr && edit->IsEditEnabled(Program())) return edit;
    }
    if (held.get() == item) after = true;
  }
  return nullptr;
}

// ---- the focus ----

void QVTApp::GoToPage(int page) {
  if (page == currentPage_) return;
  if (window_ != nullptr) window_->SendWindowMessage(kMsgAppShowPage, static_cast<std::uintptr_t>(page), 0);
  if (currentPage_ != page) ShowPage(page);
}

bool QVTApp::GiveFocus(CPrintControl& item, int page) {
  CallMeBack* control = item.GetBoundControl();
  if (control == nullptr) return false;
  if (page != 0) GoToPage(page);
  ControlCall(control, kTakeFocus);
  return true;
}

DBFieldBase* QVTApp::FirstEditField(int page) {
  CPrintGroup* group = Page(page);
  if (group == nullptr) return nullptr;
  for (const auto& held : group->GetItemList()) {
    CPrintControl* edit = AsEditItem(held.get());
    if (edit == nullptr || !edit->IsEditEnabled(Program()) || edit->Is(kItemFlagSkip)) continue;
    if (!IsEditableControl(edit->GetBoundControl()) || edit->GetLinkedField() == nullptr) continue;
    ControlCall(edit->GetBoundControl(), kTakeFocus);
    return edit->GetLinkedField();
  }
  return nullptr;
}

DBFieldBase* QVTApp::LastEditField(int page) { return PrevEditFieldFrom(page, nullptr); }

DBFieldBase* QVTApp::PrevEditFieldFrom(int page, CPrintItem* from) {
  // From the given item (itself included) the control's state is not asked; a search
  // without one (LastEditField) asks it.
  const bool askState = from == nullptr;
  for (int at = std::min(page, PageCount()); at >= 1; --at) {
    const auto& items = Page(at)->GetItemList();
    std::size_t end = items.size();
    if (at == page && from != nullptr) {
      for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].get() == from) end = index + 1;
    }
    for (std::size_t index = end; index-- > 0;) {
      CPrintControl* edit = AsEditItem(items[index].get());
      if (edit == nullptr || !edit->IsEditEnabled(Program()) || edit->GetBoundControl() == nullptr) continue;
      if (askState && !IsEditableControl(edit->GetBoundControl())) continue;
      if (edit->GetLinkedField() == nullptr) continue;
      GiveFocus(*edit, at);
      return edit->GetLinkedField();
    }
  }
  return nullptr;
}

DBFieldBase* QVTApp::NextEditField(CallMeBack* control, int command) {
  if (currentPage_ == 0) return nullptr;
  CPrintItem* from = control != nullptr ? reinterpret_cast<CPrintItem*>(ControlCall(control, kItem)) : nullptr;
  for (int page = currentPage_; page <= PageCount(); ++page) {
    const auto& items = Page(page)->GetItemList();
    std::size_t start = 0;
    if (page == currentPage_ && from != nullptr) {
      for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].get() == from) start = index + 1;
    }
    for (std::size_t index = start; index < items.size(); ++index) {
      CPrintControl* item = AsControlItem(items[index].get());
      if (item == nullptr || !item->IsEditEnabled(Program()) || !IsEditableControl(item->GetBoundControl())) continue;
      auto* field = dynamic_cast<DField*>(item->GetLinkedField());
      if (field == nullptr) {
        GiveFocus(*item, page);
        continue;
      }
      if (AsEditItem(item) == nullptr || item->Is(kItemFlagSkip)) {
        OnFieldChanged(field, command == kCommandEnter);
        if (command == 0) command = kCommandEnter;
        if (item->PlCheck() != 0) {
          if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
          command = kCommandBackTab;
        }
        continue;
      }
      GiveFocus(*item, page);
      return field;
    }
  }
  return nullptr;
}

DBFieldBase* QVTApp::PrevEditField(CallMeBack* control) {
  if (currentPage_ == 0) return nullptr;
  CPrintItem* from = control != nullptr ? reinterpret_cast<CPrintItem*>(ControlCall(control, kItem)) : nullptr;
  for (int page = currentPage_; page >= 1; --page) {
    const auto& items = Page(page)->GetItemList();
    std::size_t end = items.size();
    if (page == currentPage_ && from != nullptr) {
      for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].get() == from) end = index;
    }
    for (std::size_t index = end; index-- > 0;) {
      CPrintControl* edit = AsEditItem(items[index].get());
      if (edit == nullptr || !edit->IsEditEnabled(Program()) || !IsEditableControl(edit->GetBoundControl())) continue;
      GiveFocus(*edit, page);
      return dynamic_cast<DField*>(edit->GetLinkedField());
    }
  }
  return nullptr;
}

DBFieldBase* QVTApp::FocusField(const DBFieldBase* field) {
  if (field == nullptr) return nullptr;
  auto search = [&](CPrintGroup* group, int page) -> DBFieldBase* {
    for (const auto& held : group->GetItemList()) {
      CPrintControl* edit = AsEditItem(held.get());
      if (edit == nullptr || edit->GetLinkedField() != field) continue;
      if (IsEditableControl(edit->GetBoundControl())) GiveFocus(*edit, page);
      return edit->GetLinkedField();
    }
    return nullptr;
  };
  if (GetAppMode() == kModeKeyEditor) return keyEditorGroup_ != nullptr ? search(keyEditorGroup_, 0) : nullptr;
  for (int page = 1; page <= PageCount(); ++page)
    if (DBFieldBase* found = search(Page(page), page)) return found;
  return nullptr;
}

void QVTApp::OnControlLeft(CallMeBack* control, int command) {
  if (control == nullptr) return;
  auto* item = reinterpret_cast<CPrintItem*>(ControlCall(control, kItem));
  if (item == nullptr) return;
  const auto kind = item->GetControlType();
  if (kind == CPrintItem::kComboBox || kind == CPrintItem::kInfoBox) {
    CPrintData* data = item->IsCPrintData();
    if (data != nullptr && data->GetCoField() != nullptr) item = data->GetCoField();
  }
  CPrintControl* controlItem = AsControlItem(item);
  if (controlItem == nullptr || !IsEditableControl(controlItem->GetBoundControl())) return;
  DField* field = MaskFieldOf(controlItem);
  if (field == nullptr) return;
  if (AsEditItem(controlItem) == nullptr || controlItem->Is(kItemFlagSkip))
    OnFieldChanged(field, command == kCommandEnter);
}

// ---- a changed field ----

FieldMask* QVTApp::CurrentFile() const { return CurrentFP(); }
bool QVTApp::IsMainFile(const FieldMask* mask) const {
  return mask != nullptr && mask == static_cast<const FieldMask*>(MaskAt(1));
}
bool QVTApp::HoldsRecord(FieldMask* mask) const {
  auto* table = dynamic_cast<QVTMask*>(mask);
  return table != nullptr && table->IsValid();
}
void QVTApp::FetchExternal(FieldMask* current, DField& field) {
  GetExtern(dynamic_cast<QVTMask*>(current), &field, 0);
}

void QVTApp::CopyReference(DField& field, const DField* preceding, FieldMask* target, bool enterKey, bool fetched) {
  if (field.Is(kFieldKeepOwn) || field.Is(kFieldNoCopy)) return;
  const bool wanted = field.Is(kFieldExternal) || field.Is(kFieldCopyOpen) || field.Is(kFieldCopyHidden) ||
                      field.Is(kFieldIndexOffset) || (enterKey && (fetched || field.Is(kFieldIndexOffset)));
  if (!wanted) return;
  bool copies = IsMainFile(target);
  if (!copies && target->IsTableOpen()) {
    const bool valid = HoldsRecord(target);
    copies = (field.Is(kFieldCopyOpen) || field.Is(kFieldCopyHidden) || (enterKey && valid)) &&
             (field.Is(kFieldCopyHidden) || valid);
  }
  if (!copies) return;
  if (DField* source = field.GetVerweis(preceding)) field.Copy(*source);
}

void QVTApp::OnFieldChanged(DBFieldBase* changed, bool enterKey) {
  auto* field = dynamic_cast<DField*>(changed);
  if (field == nullptr) return;
  FieldMask* current = CurrentFile();
  if (field->Is(kFieldCalculated)) field->Calculate(current);
  FieldMask* target = field->GetFp();
  if (target == nullptr) return;
  bool fetched = false;
  if (field->Is(kFieldExternal)) {
    FetchExternal(current, *field);
    fetched = true;
  }
  // The field's place in the current file's field table: its predecessor gives the
  // offset of an indexed reference, and an external fetch fills the fields after it.
  std::int32_t at = 0;
  if (current != nullptr)
    for (std::int32_t index = 1; index <= current->FieldCount() && at == 0; ++index)
      if (current->FieldAt(index) == field) at = index;
  CopyReference(*field, at > 1 ? current->FieldAt(at - 1) : nullptr, target, enterKey, fetched);
  if (!fetched || at == 0) return;
  for (std::int32_t index = at + 1; index <= current->FieldCount(); ++index) {
    DField* next = current->FieldAt(index);
    if (next == nullptr || next->Is(kFieldExternal) || next->Is(kFieldRunEnd)) break;
    if (next->GetFp() != nullptr && next->GetFp() != target) break;
    if (next->GetFp() != nullptr) CopyReference(*next, current->FieldAt(index - 1), target, enterKey, fetched);
  }
}

// ---- field lines ----

bool QVTApp::IsUniformTextRun(CPrintItem* item) const {
  CPrintControl* first = AsEditItem(item);
  DBFieldBase* field = FieldOf(first);
  if (field == nullptr || field->GetType() != kFieldText) return false;
  const int page = PageOf(item);
  bool after = false;
  for (const PagedItem& held : ItemsOfPages(page != 0 ? page : currentPage_, PageCount())) {
    if (held.item == item) {
      after = true;
      continue;
    }
    if (!after) continue;
    DBFieldBase* other = FieldOf(held.item);
    if (other == nullptr || other->GetType() != kFieldText || other->GetLa() != field->GetLa()) return false;
  }
  return true;
}

std::vector<QVTApp::PagedItem> QVTApp::ItemsOfPages(int first, int last) const {
  std::vector<PagedItem> edits;
  for (int page = std::max(first, 1); page <= std::min(last, PageCount()); ++page)
    for (const auto& held : Page(page)->GetItemList())
      if (AsEditItem(held.get()) != nullptr) edits.push_back({held.get(), page});
  return edits;
}

void QVTApp::InsertFieldLine(CPrintItem* item) {
  if (AsEditItem(item) == nullptr) return;
  const std::vector<PagedItem> edits = ItemsOfPages(currentPage_, PageCount());
  for (std::size_t at = edits.size(); at-- > 0;) {
    DBFieldBase* field = FieldOf(edits[at].item);
    if (edits[at].item == item) {
      if (field != nullptr) field->Clear();
      RefreshItem(edits[at].item);
      return;
    }
    DBFieldBase* before = at > 0 ? FieldOf(edits[at - 1].item) : nullptr;
    if (field != nullptr && before != nullptr) field->Copy(before->GetData());
    RefreshItem(edits[at].item);
  }
}

void QVTApp::DeleteFieldLine(CPrintItem* item) {
  const std::vector<PagedItem> edits = ItemsOfPages(currentPage_, PageCount());
  bool started = item == nullptr;
  CPrintItem* previous = nullptr;
  for (const PagedItem& held : edits) {
    if (!started && held.item != item) continue;
    if (!started) {
      started = true;
      previous = held.item;
      continue;
    }
    DBFieldBase* field = FieldOf(held.item);
    DBFieldBase* before = FieldOf(previous);
    if (field != nullptr && before != nullptr) before->Copy(field->GetData());
    if (field != nullptr) field->Clear();
    RefreshItem(previous);
    RefreshItem(held.item);
    previous = held.item;
  }
  if (previous != nullptr && previous == item) {
    if (DBFieldBase* field = FieldOf(item)) field->Clear();
    RefreshItem(item);
  }
}

void QVTApp::NumberDataItems() {
  for (int page = 1; page <= PageCount(); ++page) {
    for (const auto& held : Page(page)->GetItemList()) {
      CPrintData* data = held->IsCPrintData();
      const DField* field = data != nullptr ? dynamic_cast<const DField*>(data->GetLinkedField()) : nullptr;
      if (field == nullptr) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%d", static_cast<int>(GetFieldsNumber(const_cast<DField*>(field))));
      CItemLock hold(data->Lock());
      data->SetText(text);
    }
  }
}
