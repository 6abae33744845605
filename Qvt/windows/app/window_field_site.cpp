/*
 * Connects the field controls of a mask page with their application window and, if there is one,
 * the running application. Building a page creates controls for its displayed items, which then
 * call back through the site for focus, edit rights, changes and clicks. Refresh requests may come
 * from several threads and gather in a list under a mutex; the first one enters the site in the
 * window's refresh list, and the window's flush empties the gathered list again. Without a running
 * application, changes and clicks are dropped and edit rights come from the stored level and mode.
 */
#include "Qvt/windows/app/window_field_site.h"

#include <algorithm>

#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/windows/app/field_button.h"
#include "Qvt/windows/app/field_codes.h"
#include "Qvt/windows/app/field_combo.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/info_box.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"

using namespace fieldcode;

AppWindowFieldSite::AppWindowFieldSite(QVTAppWindow& window, QVTApp* running)
    : window_(window), running_(running) {}

AppWindowFieldSite::~AppWindowFieldSite() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (listed_) window_.Refreshes().Discard();
}

FieldControl* AppWindowFieldSite::FocusControl() const { return window_.FocusControl(); }
void AppWindowFieldSite::SetFocusControl(FieldControl* control) {
  window_.SetFocusControl(control);
  // Clearing the focus control leaves the application's current edit field as it was.
  if (running_ == nullptr || control == nullptr) return;
  // The field of the control that took the focus is the application's current edit field
  // (none for a control without one).
  CPrintItem* item = control->BoundItem();
  CPrintData* data = item != nullptr ? item->IsCPrintData() : nullptr;
  running_->SetCurrentEditField(data != nullptr ? dynamic_cast<DField*>(data->Binding().GetLinkedField()) : nullptr);
}
void AppWindowFieldSite::ForgetFocusControl(FieldControl* control) {
  // Another control may have taken the focus meanwhile; its registration must stay.
  if (window_.FocusControl() == control) window_.ClearFocusControl();
}

void AppWindowFieldSite::DeferRefresh(FieldControl* control) {
  bool join = false;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (std::find(waiting_.begin(), waiting_.end(), control) == waiting_.end()) waiting_.push_back(control);
    // Only the request that finds the site unlisted joins the window's list: three controls
    // deferring before one flush lead to a single Defer call.
    join = !listed_;
    listed_ = true;
  }
  // Called after the lock is released, so mutex_ is not held while the window's list does its
  // work.
  if (join) window_.Refreshes().Defer(this);
}

void AppWindowFieldSite::CancelRefresh(FieldControl* control) {
  std::lock_guard<std::mutex> hold(mutex_);
  // The site stays listed even if this empties waiting_; the next flush then simply finds nothing
  // to refresh.
  std::erase(waiting_, control);
}

bool AppWindowFieldSite::IsBusy() const { return window_.GetPendingCount() > 0; }
QRect AppWindowFieldSite::DeviceRect(const CRect& logical) const { return window_.DeviceRect(logical); }

void AppWindowFieldSite::SetChanged() {
  if (running_ != nullptr) running_->State().SetChanged(true);
}

void AppWindowFieldSite::InvalidateItem(const CRect& logical) {
  if (QWidget* area = window_.ClientArea()) area->update(window_.DeviceRect(logical));
}

std::intptr_t AppWindowFieldSite::KeyCommand(int key, int command) { return window_.OnKeyCommand(key, command); }

void AppWindowFieldSite::OnFieldChanged(DBFieldBase* field, bool enter) {
  if (running_ != nullptr) running_->FieldChange().OnFieldChanged(field, enter);
}

void AppWindowFieldSite::Refresh(bool /*recalculate*/) {
  std::vector<FieldControl*> due;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Takes the whole list and clears listed_ in one locked step. The refreshes below run unlocked
    // because a control may defer or cancel again, which locks the same non-recursive mutex; a new
    // request then lands in the emptied list and joins the window afresh.
    due.swap(waiting_);
    listed_ = false;
  }
  // A control refreshed here may detach another; each is looked up again before it is.
  for (FieldControl* control : due) {
    if (IsLiveFieldControl(control)) control->Refresh(false);
  }
}

FieldOwner* AppWindowFieldSite::Reports() const {
  return running_ != nullptr ? running_->Links().Reports() : nullptr;
}

void AppWindowFieldSite::OnFieldClicked(DField& field) {
  if (FieldOwner* reports = Reports()) reports->OnFieldClicked(field);
}

void AppWindowFieldSite::OnPushButton(CPrintItem& item) {
  if (FieldOwner* reports = Reports()) reports->OnPushButton(item);
}

void AppWindowFieldSite::OnInfoButton(CPrintItem& item) {
  if (FieldOwner* reports = Reports()) reports->OnInfoButton(item);
}

bool AppWindowFieldSite::MayEdit(CPrintItem& item) {
  // A running application answers from its own mode, which changes while it runs.
  if (running_ != nullptr) return running_->Pages().AsEditItem(&item) != nullptr;
  return editMode_ && item.IsEdit(userLevel_);
}

MaskPageControls::MaskPageControls(AppWindowFieldSite& site, FieldContext context)
    : site_(site), context_(context) {
  // Overwrites whatever site and owner the caller's context carried, so the controls built from
  // this copy report to this site.
  context_.site = &site_;
  context_.owner = &site_;
}

MaskPageControls::~MaskPageControls() { DetachAll(); }

namespace {
// The text item before a value button: the nearer one, or the one before it when the
// nearer one is a lone ":".
CPrintItem* LabelBefore(CPrintGroup& page, std::size_t index) {
  // For the items "Name", ":", button, the walk back remembers ":" and returns "Name". An item
  // that is not plain text ends the search with the remembered ":" or null, as does the start of
  // the page.
  CPrintItem* found = nullptr;
  for (std::size_t at = index; at-- > 0;) {
    CPrintItem* item = page.GetItemList()[at].get();
    if (item->GetControlType() != CPrintItem::kPlain) return found;
    auto* text = dynamic_cast<CPrintText*>(item);
    if (text == nullptr) return found;
    if (found == nullptr && text->GetText() == ":") {
      found = text;
      continue;
    }
    return text;
  }
  return found;
}
}  // namespace

void MaskPageControls::Build(CPrintGroup& page, QWidget& parent, bool shown) {
  auto& list = page.GetItemList();
  for (std::size_t index = 0; index < list.size(); ++index) {
    CPrintItem* item = list[index].get();
    // Visibility goes by the context's user level, which is separate from the level given to the
    // site through SetRights.
    if (!item->IsDisplay(context_.userLevel)) continue;
    // Every data item shown takes its field's changes: the field refreshes it (and so its
    // control) whenever its value is set, by the user, a calculation or a script.
    if (CPrintData* data = item->IsCPrintData(); data != nullptr && data->Binding().GetLinkedField() != nullptr)
      data->Binding().GetLinkedField()->SetPrintDataExtension(data);
    FieldControl* control = nullptr;
    if (auto* info = dynamic_cast<CPrintInfoBox*>(item)) {
      control = new QVTInfoBox(*info, context_, &parent);
    } else if (auto* combo = dynamic_cast<CPrintComboBox*>(item)) {
      control = new QVTFieldComboBox(*combo, context_, &parent);
    } else if (auto* button = dynamic_cast<CPrintButton*>(item)) {
      auto* made = new QVTFieldButton(*button, context_, &parent);
      made->SetLabel(LabelBefore(page, index));
      control = made;
    } else if (auto* edit = dynamic_cast<CPrintEdit*>(item)) {
      control = new QVTFieldEdit(*edit, context_, &parent);
    }
    // Items of other kinds, such as plain text, get no control, though a data item among them has
    // been bound to its field above.
    if (control == nullptr) continue;
    // The two lists grow in step, since ControlOf pairs them by index. A further Build appends to
    // them unless DetachAll ran before.
    controls_.push_back(control);
    items_.push_back(item);
    // Applies the edit state from the site's rights, so without a running application SetRights
    // has to come before Build.
    control->Unlock();
    control->SetShown(shown);
  }
}

void MaskPageControls::DetachAll() {
  for (FieldControl* control : controls_) {
    // A control may already be gone, for instance deleted with its parent widget, so its pointer
    // is checked before use. Clearing the lists afterwards makes a second call, as from the
    // destructor, do nothing.
    if (IsLiveFieldControl(control)) control->Detach();
  }
  controls_.clear();
  items_.clear();
}

FieldControl* MaskPageControls::ControlOf(const char* symbol) const {
  for (std::size_t at = 0; at < items_.size(); ++at) {
    // If several items share a symbol, the first one built wins.
    if (items_[at]->GetSymbol() == symbol) return controls_[at];
  }
  return nullptr;
}
