// FieldSite: what a mask field control needs of the window it lies in and of the
// application behind it: the client window's focus control and its list of deferred
// refreshes, whether the window still has worker requests pending, the mask's mapping to
// pixels, and the application's changed mark and field-changed hook. The application
// itself is reached as the controls' owner (FieldContext::owner).
//
// BasicFieldSite keeps the focus control and the refresh list itself; a window that
// holds them already answers from its own.
//
// Threads: the GUI thread, but DeferRefresh, which any thread may call.
#pragma once

#include <QRect>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Qvt/windows/app/export.h"
#include "Qvtappl/print/field_control.h"
#include "Qvtappl/tools/tools_geometry.h"

class DBFieldBase;
class QVTPrintDoc;
namespace dvrun {
class MacMacro;
}

class QVT_APPUI_API FieldSite {
 public:
  virtual ~FieldSite();
  virtual FieldControl* FocusControl() const = 0;
  virtual void SetFocusControl(FieldControl* control) = 0;
  // Forgets control as the focus control when it is the one.
  virtual void ForgetFocusControl(FieldControl* control) = 0;
  // Any thread: control is refreshed (without recalculating) when the window next
  // flushes its refreshes.
  virtual void DeferRefresh(FieldControl* control) = 0;
  // Takes control off the refresh list (a control that goes away).
  virtual void CancelRefresh(FieldControl* control) = 0;
  // The window has worker requests pending: clicks are dropped.
  virtual bool IsBusy() const { return false; }
  // An item's rectangle (mask units) in pixels of the window the controls lie in.
  virtual QRect DeviceRect(const CRect& logical) const = 0;
  // The application's data changed (QVTApp::SetChanged(true)).
  virtual void SetChanged() {}
  // A field whose text changed was stored (AppFieldChange::OnFieldChanged); enter: by Enter.
  virtual void OnFieldChanged(DBFieldBase* /*field*/, bool /*enter*/) {}
  // Repaints the part of the window under an item's rectangle (mask units).
  virtual void InvalidateItem(const CRect& /*logical*/) {}
  // A key command for the window (message 4098); answers the window's answer.
  virtual std::intptr_t KeyCommand(int /*key*/, int /*command*/) { return 0; }
};

class QVT_APPUI_API BasicFieldSite : public FieldSite {
 public:
  FieldControl* FocusControl() const override { return focus_; }
  void SetFocusControl(FieldControl* control) override { focus_ = control; }
  void ForgetFocusControl(FieldControl* control) override;
  void DeferRefresh(FieldControl* control) override;
  void CancelRefresh(FieldControl* control) override;
  // Refreshes each deferred control once; answers how many were refreshed.
  int FlushRefreshes();
  // One logical unit per pixel, y down.
  QRect DeviceRect(const CRect& logical) const override;

 private:
  FieldControl* focus_ = nullptr;
  mutable std::mutex mutex_;          // guards refreshes_
  std::vector<FieldControl*> refreshes_;
};

// What every field control of a page shares: the owner its reports go to (may be null),
// the application's script program (may be null), the site and
// the user's level for the items' edit rights (-1: every item), and the mask document
// whose system variables the item functions see (may be null).
struct FieldContext {
  FieldOwner* owner = nullptr;
  dvrun::MacMacro* program = nullptr;
  FieldSite* site = nullptr;
  std::int32_t userLevel = -1;
  QVTPrintDoc* mask = nullptr;
};
