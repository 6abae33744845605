// CUIDialog: a dialog that any thread may show, modeless (Create, taken down again with
// DestroyWindow) or modal (DoModal). Qt keeps every window on the GUI thread, so the
// window lives there rather than on a thread of its own; to the calling thread it behaves
// the same: after Create the caller goes on computing while the GUI thread keeps the
// window painting and answering, and DoModal waits until the user has closed the window
// and answers the button pressed. The difference: called on the GUI thread itself, a
// modeless dialog answers only while that thread serves its events (Pump). No thread is
// started, so none is left behind. A derived class places its controls in OnInitDialog.
// Qt header; construct and destroy on any thread, the hooks run on the GUI thread.
#pragma once

#include <QPointer>
#include <atomic>

#include "Qvtappl/ui/export.h"
#include "platform/window/dialog.h"

class QVTAPPL_UI_API CUIDialog {
 public:
  // Prepares the dialog; creates nothing.
  CUIDialog(int template_id, QWidget* parent = nullptr);
  // Takes a window still shown down.
  virtual ~CUIDialog();
  CUIDialog(const CUIDialog&) = delete;
  CUIDialog& operator=(const CUIDialog&) = delete;

  // Shows the dialog modeless; 1 when it was created.
  int Create(int template_id, QWidget* parent = nullptr);
  // Shows the dialog modally and answers its result (kIdOk, kIdCancel, ...).
  int DoModal();
  // Takes a modeless dialog down and gives the focus back to its parent; at once when the
  // user has closed it already. 1.
  int DestroyWindow();
  // Serves the calling thread's waiting events (on the GUI thread; other threads have
  // none): 0 when the application is quitting, else 1.
  static int Pump();

  // True while the window is shown (any thread).
  bool IsShown() const { return shown_.load(); }
  // The window while it exists. REQUIRES: IsGuiThread().
  qvtwin::Dialog* Window() const { return window_.data(); }

 protected:
  // On the GUI thread, once the window exists: the derived class adds its controls.
  virtual void OnInitDialog(qvtwin::Dialog& /*window*/) {}
  virtual void OnCommand(int /*id*/) {}
  // Modal: end with kIdOk or kIdCancel; modeless: the window is taken down.
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnClose();
  void EndDialog(int result);

 private:
  class UIWindow;
  friend class UIWindow;
  UIWindow* MakeWindow(bool modal);  // on the GUI thread
  void TakeDown();                    // on the GUI thread

  int template_id_;
  QWidget* parent_;
  bool modal_ = false;  // GUI thread only
  QPointer<qvtwin::Dialog> window_;  // GUI thread only
  std::atomic<bool> shown_{false};
};
