// Idle processing: handlers that the GUI thread runs whenever it has no event to serve,
// in the main loop and in every nested loop (modal dialogs, waits of the GUI thread), so
// command states and background steps keep going while a dialog is open. A handler gets
// the count of idle steps since the last event (0, 1, 2, ...) and returns true while it
// wants another step. Qt-free header. Handlers are added, removed and run on the GUI
// thread only.
#pragma once

#include <functional>

#include "platform/window/export.h"

namespace qvtwin {

using IdleHandler = std::function<bool(int count)>;

// Adds a handler; returns its token for RemoveIdleHandler. REQUIRES: IsGuiThread().
QVTWINDOW_API int AddIdleHandler(IdleHandler handler);
QVTWINDOW_API void RemoveIdleHandler(int token);

// Runs the handlers with counts 0, 1, 2, ... until none wants another step (at most 100
// steps). Done by itself when the GUI thread is about to wait for events; callers that
// pump events themselves call it after pumping (PumpMessagesAndIdle). Inside a handler
// it runs again only from a deeper loop than the handler's pass (a modal dialog or a
// pumping wait the handler opened), so idle work goes on inside such a dialog; a handler
// must expect to be called again from there. A plain call from inside a handler does
// nothing.
QVTWINDOW_API void RunIdleHandlers();

// Marks a wait that pumps the GUI thread's events itself as a loop of its own, so the idle
// passes it runs count as nested (PumpMessagesAndIdle holds one while it runs).
class QVTWINDOW_API ScopedPumpingWait {
 public:
  ScopedPumpingWait();
  ~ScopedPumpingWait();
  ScopedPumpingWait(const ScopedPumpingWait&) = delete;
  ScopedPumpingWait& operator=(const ScopedPumpingWait&) = delete;
};

// Keeps an idle handler for the lifetime of a scope.
class QVTWINDOW_API ScopedIdleHandler {
 public:
  explicit ScopedIdleHandler(IdleHandler handler) : token_(AddIdleHandler(std::move(handler))) {}
  ~ScopedIdleHandler() { RemoveIdleHandler(token_); }
  ScopedIdleHandler(const ScopedIdleHandler&) = delete;
  ScopedIdleHandler& operator=(const ScopedIdleHandler&) = delete;

 private:
  int token_;
};

}  // namespace qvtwin
