// MainWaitCursor: the main window's counted wait cursor for the lifetime of a scope, from
// any thread. The constructor asks the registered main window for the wait cursor
// (WaitCursorWindow::BeginWaitCursor), the destructor ends it on the same window; without
// a main window that shows one nothing happens. The window counts, so nested scopes keep
// the cursor until the outermost ends.
#pragma once

#include "Qvtappl/export.h"

// A main window's counted wait cursor. The calls come from any thread; the window turns
// the cursor on its own thread and counts the turns: an end without a begin does nothing.
class QVTAPPL_API WaitCursorWindow {
 public:
  virtual ~WaitCursorWindow();
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};

// The registered main window's wait cursor face; null without a main window or when it
// shows none.
QVTAPPL_API WaitCursorWindow* MainWaitCursorWindow();

class QVTAPPL_API MainWaitCursor {
 public:
  MainWaitCursor();
  // Ends the cursor only on the window that showed it, while that window is still the
  // main window; an error of the window is swallowed, as a destructor must not throw.
  ~MainWaitCursor();
  MainWaitCursor(const MainWaitCursor&) = delete;
  MainWaitCursor& operator=(const MainWaitCursor&) = delete;

 private:
  WaitCursorWindow* window_;
};
