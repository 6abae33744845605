// The field controls of a mask window: AppWindowFieldSite is what the controls see of
// the application window (its focus control, deferred refreshes, busy state, mapping and
// key commands) and of the running application behind it (changed mark, edit rights,
// and as their owner, the reports of clicks and buttons). MaskPageControls lays the controls over a page's items: an edit field for
// edit items, a combo box, a button, an info box; check boxes and radio buttons get the
// text item before them as their label.
//
// The window's refresh list holds the site, not the controls: to the window the site is
// one deferred control, whose refresh refreshes the controls still waiting with it, and a control that goes away leaves the
// site's list, so a deleted control is never called from the window. The site goes
// before its window (it takes itself off the window's list when it goes).
//
// Threads: the GUI thread; DeferRefresh from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Qvt/windows/app/export.h"
#include "Qvt/windows/app/field_site.h"

class CPrintGroup;
class CPrintItem;
class QVTApp;
class QVTAppWindow;
class QWidget;

class QVT_APPUI_API AppWindowFieldSite : public FieldSite, public FieldOwner, public FieldControl {
 public:
  // running may be null (a window without an application).
  AppWindowFieldSite(QVTAppWindow& window, QVTApp* running);
  ~AppWindowFieldSite() override;

  FieldControl* FocusControl() const override;
  void SetFocusControl(FieldControl* control) override;
  void ForgetFocusControl(FieldControl* control) override;
  void DeferRefresh(FieldControl* control) override;
  void CancelRefresh(FieldControl* control) override;
  bool IsBusy() const override;
  QRect DeviceRect(const CRect& logical) const override;
  void SetChanged() override;
  void InvalidateItem(const CRect& logical) override;
  std::intptr_t KeyCommand(int key, int command) override;
  // The running application processes the changed field (references, calculations).
  void OnFieldChanged(DBFieldBase* field, bool enter) override;

  // The controls' reports go to what the running application takes them with
  // (Links().Reports()); the edit rights are the running application's, else answered from the
  // user's level and the edit mode set.
  void OnFieldClicked(DField& field) override;
  void OnPushButton(CPrintItem& item) override;
  void OnInfoButton(CPrintItem& item) override;
  bool MayEdit(CPrintItem& item) override;

  // The window's flush refreshes the waiting controls.
  void Refresh(bool recalculate) override;
  // The site is not the window's to take down.
  void Detach() override {}

  // The user's level and whether the application edits (Unlock makes fields editable).
  void SetRights(std::int32_t userLevel, bool editMode) {
    userLevel_ = userLevel;
    editMode_ = editMode;
  }

 private:
  FieldOwner* Reports() const;

  QVTAppWindow& window_;
  QVTApp* running_;
  std::int32_t userLevel_ = -1;
  bool editMode_ = true;
  mutable std::mutex mutex_;  // guards waiting_ and listed_
  std::vector<FieldControl*> waiting_;
  bool listed_ = false;
};

class QVT_APPUI_API MaskPageControls {
 public:
  MaskPageControls(AppWindowFieldSite& site, FieldContext context);
  // Detaches every control.
  ~MaskPageControls();

  // Creates the controls of the page's items in parent, shown (or hidden) and with the
  // edit state of the site's rights; every data item shown becomes its
  // field's bound item, refreshed when the field's value changes.
  void Build(CPrintGroup& page, QWidget& parent, bool shown = true);
  void DetachAll();
  const std::vector<FieldControl*>& Controls() const { return controls_; }
  // The control of the item with the symbol; null when none.
  FieldControl* ControlOf(const char* symbol) const;

 private:
  AppWindowFieldSite& site_;
  FieldContext context_;
  std::vector<FieldControl*> controls_;
  std::vector<CPrintItem*> items_;
};
