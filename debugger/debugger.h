// The running debugger (one per StartDebug that found none running): its session, its
// dialog and, in a console host, its own thread "DVDEBUG" that owns the QApplication.
// The entry points StartDebug, StopDebug and GetDebug (entry_points.h) keep the current
// one. Widgets live on the thread that owns the QApplication:
// - a Qt host (a QApplication exists): the dialog lives on the host's GUI thread, and
//   that thread's waits for the run time (ExecAt of a hook) serve its events, so a stop
//   inside a call that the GUI thread made never deadlocks;
// - a console host: the thread "DVDEBUG" creates the QApplication, the dialog and runs
//   the event loop; StartDebug waits until it is up. Without a display there is no
//   debugger, only a line on standard error.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "debugger/core/debug_session.h"
#include "debugger/export.h"
#include "platform/processes/event.h"
#include "platform/processes/thread.h"

namespace dvdebug {

class DebugDialog;

class DVDEBUG_API Debugger {
 public:
  explicit Debugger(int start_argument);
  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // Qt host. REQUIRES: on the GUI thread. Creates the dialog and registers the session.
  void StartOnGuiThread();
  // Console host: starts the thread "DVDEBUG" and waits until the dialog is up; false
  // when no QApplication could be made (the reason is on standard error).
  bool StartOwnThread();
  // Waits for the end of the own thread, when there is one and it is not the caller.
  void JoinOwnThread();

  DebugSession& session() { return session_; }
  // The dialog while it is open (GUI thread).
  DebugDialog* dialog() const { return dialog_; }

 private:
  void CreateDialog();
  void OwnThreadBody();
  void DialogClosed();

  DebugSession session_;
  DebugDialog* dialog_ = nullptr;  // GUI thread
  bool own_thread_ = false;
  // The GUI thread's wait pump before the debugger set its own, put back at its end
  // (a script window that set one must keep it, or its end would wait without pumping).
  std::function<void()> previous_pump_;  // GUI thread
  platform::Thread thread_;
  platform::Event started_{platform::EventMode::kManualReset};
  std::atomic<bool> start_failed_{false};
};

// Why no window can be shown in a console host, or empty when one can: a process without
// a display of its window system cannot make a QApplication (Qt ends the process instead).
DVDEBUG_API std::string NoDisplayReason();

}  // namespace dvdebug
