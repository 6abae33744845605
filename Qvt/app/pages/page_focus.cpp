// The movement of the input focus over the fields of an application's pages: an item
// without a control is passed by every search; a display-only or skipped field passed
// over forwards is processed as changed by the application.
#include <algorithm>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/pages/pages_internal.h"
#include "Qvt/app/qvt_app.h"
#include "Qvtappl/forms/print_group.h"

using namespace fieldcode;

// The window's ShowPage may already have changed current_, so it is compared again and Show runs
// only when the page still differs, or when there is no window.
void AppPages::GoToPage(int page) {
  if (page == current_) return;
  if (AppWindowLink* window = site_.Window())
    window->ShowPage(page);
  if (current_ != page) Show(page);
}

// Page 0 means "leave the shown page as it is". Otherwise the page is turned before the control
// takes the focus. False says that the item has no control and nothing was done.
bool AppPages::GiveFocus(CPrintControl& item, int page) {
  FieldControl* control = item.Link().GetBoundControl();
  if (control == nullptr) return false;
  if (page != 0) GoToPage(page);
  OnControl(control, [](FieldControl& bound) { bound.TakeFocus(); });
  return true;
}

// Looks at this one page only and does not turn to it, unlike the searches that go through
// GiveFocus. Items with the skip flag are passed over without being processed.
DBFieldBase* AppPages::FirstEditField(int page) {
  CPrintGroup* group = Page(page);
  if (group == nullptr) return nullptr;
  for (const auto& held : group->GetItemList()) {
    CPrintControl* edit = AsEditItem(held.get());
    if (edit == nullptr || !edit->IsEditEnabled(Program()) || edit->Flags().Is(pageitems::kItemFlagSkip)) continue;
    if (!IsEditableControl(edit->Link().GetBoundControl()) || edit->Binding().GetLinkedField() == nullptr) continue;
    OnControl(edit->Link().GetBoundControl(), [](FieldControl& bound) { bound.TakeFocus(); });
    return edit->Binding().GetLinkedField();
  }
  return nullptr;
}

// Not limited to the given page: when nothing there qualifies, the search goes on through the
// earlier pages down to page 1.
DBFieldBase* AppPages::LastEditField(int page) { return PrevEditFieldFrom(page, nullptr); }

DBFieldBase* AppPages::PrevEditFieldFrom(int page, CPrintItem* from) {
  // From the given item (itself included) the control's state is not asked; a search
  // without one (LastEditField) asks it.
  const bool askState = from == nullptr;
  for (int at = std::min(page, Count()); at >= 1; --at) {
    const auto& items = Page(at)->GetItemList();
    std::size_t end = items.size();
    if (at == page && from != nullptr) {
      // The end is set one past the item so that the backward loop begins with the item itself:
      // found at index 2, end is 3 and the first index tried is 2. Earlier pages are searched from
      // their last item.
      for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].get() == from) end = index + 1;
    }
    for (std::size_t index = end; index-- > 0;) {
      CPrintControl* edit = AsEditItem(items[index].get());
      if (edit == nullptr || !edit->IsEditEnabled(Program()) || edit->Link().GetBoundControl() == nullptr) continue;
      if (askState && !IsEditableControl(edit->Link().GetBoundControl())) continue;
      if (edit->Binding().GetLinkedField() == nullptr) continue;
      GiveFocus(*edit, at);
      return edit->Binding().GetLinkedField();
    }
  }
  return nullptr;
}

// Searches forwards from the item after the control's, or from the start of the current page when
// no item matches, and does not wrap round at the last page. The command decides only what passed
// fields are told, not the direction.
DBFieldBase* AppPages::NextEditField(FieldControl* control, int command) {
  if (current_ == 0) return nullptr;
  CPrintItem* from = ControlItem(control);
  for (int page = current_; page <= Count(); ++page) {
    const auto& items = Page(page)->GetItemList();
    std::size_t start = 0;
    if (page == current_ && from != nullptr) {
      for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].get() == from) start = index + 1;
    }
    for (std::size_t index = start; index < items.size(); ++index) {
      CPrintControl* item = AsControlItem(items[index].get());
      if (item == nullptr || !item->IsEditEnabled(Program()) || !IsEditableControl(item->Link().GetBoundControl())) continue;
      auto* field = dynamic_cast<DField*>(item->Binding().GetLinkedField());
      // An editable item without a DField gets the focus but does not end the search. A later
      // field takes the focus over; if there is none, the focus stays here and the result is null.
      if (field == nullptr) {
        GiveFocus(*item, page);
        continue;
      }
      if (AsEditItem(item) == nullptr || item->Flags().Is(pageitems::kItemFlagSkip)) {
        site_.OnFieldChanged(field, command == shellcmd::kEnter);
        // With command 0, the first passed field is reported with false and, as the command is
        // kEnter from then on, the second with true.
        if (command == 0) command = shellcmd::kEnter;
        // A failed check does not stop the search: it beeps, and the next passed field is reported
        // under kBackTab while the loop still goes forwards.
        if (item->PlCheck() != 0) {
          if (RunningAppShell* shell = GetRunningAppShell()) shell->Beep();
          command = shellcmd::kBackTab;
        }
        continue;
      }
      GiveFocus(*item, page);
      return field;
    }
  }
  return nullptr;
}

// The control's own item is excluded (end is its index, not one more), unlike in
// PrevEditFieldFrom. Fields passed over backwards are not reported as changed, and the skip flag
// is not asked.
DBFieldBase* AppPages::PrevEditField(FieldControl* control) {
  if (current_ == 0) return nullptr;
  CPrintItem* from = ControlItem(control);
  for (int page = current_; page >= 1; --page) {
    const auto& items = Page(page)->GetItemList();
    std::size_t end = items.size();
    if (page == current_ && from != nullptr) {
      for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].get() == from) end = index;
    }
    for (std::size_t index = end; index-- > 0;) {
      CPrintControl* edit = AsEditItem(items[index].get());
      if (edit == nullptr || !edit->IsEditEnabled(Program()) || !IsEditableControl(edit->Link().GetBoundControl())) continue;
      GiveFocus(*edit, page);
      // The focus has already moved here, so null can also mean that the focused item has no
      // DField, not only that nothing was found.
      return dynamic_cast<DField*>(edit->Binding().GetLinkedField());
    }
  }
  return nullptr;
}

// Fields are matched by address, not by content. A result says that the field is on a page, not
// that it has the focus: if its control is not editable, the field is returned and the focus stays
// where it was.
DBFieldBase* AppPages::FocusField(const DBFieldBase* field) {
  if (field == nullptr) return nullptr;
  auto search = [&](CPrintGroup* group, int page) -> DBFieldBase* {
    for (const auto& held : group->GetItemList()) {
      CPrintControl* edit = AsEditItem(held.get());
      if (edit == nullptr || edit->Binding().GetLinkedField() != field) continue;
      if (IsEditableControl(edit->Link().GetBoundControl())) GiveFocus(*edit, page);
      return edit->Binding().GetLinkedField();
    }
    return nullptr;
  };
  // While the key editor is open only its group is searched, with no fall-back to the pages. Its
  // page number 0 keeps GiveFocus from turning the page behind it.
  if (site_.InKeyEditor()) return keyEditorGroup_ != nullptr ? search(keyEditorGroup_, 0) : nullptr;
  for (int page = 1; page <= Count(); ++page)
    if (DBFieldBase* found = search(Page(page), page)) return found;
  return nullptr;
}
