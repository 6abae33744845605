// MainWaitCursor: the wait cursor face of the registered main window.
#include "Qvtappl/program/main_wait_cursor.h"

#include "Qvtappl/program/main_window.h"
#include "Qvtcom/store/qvterror.h"

WaitCursorWindow::~WaitCursorWindow() = default;

WaitCursorWindow* MainWaitCursorWindow() { return dynamic_cast<WaitCursorWindow*>(GetQVTMainWnd()); }

MainWaitCursor::MainWaitCursor() : window_(MainWaitCursorWindow()) {
  if (window_ != nullptr) window_->BeginWaitCursor();
}

MainWaitCursor::~MainWaitCursor() {
  if (window_ == nullptr || MainWaitCursorWindow() != window_) return;
  try {
    window_->EndWaitCursor();
  } catch (const QVTError&) {
    // The cursor ends with the window's next count anyway.
  }
}
