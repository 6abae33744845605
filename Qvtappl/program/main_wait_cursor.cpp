// MainWaitCursor: codes 2051 and 2052 on the main window.
#include "Qvtappl/program/main_wait_cursor.h"

#include "Qvtappl/program/main_window.h"
#include "Qvtcom/store/qvterror.h"

MainWaitCursor::MainWaitCursor() : window_(GetQVTMainWnd()) {
  if (window_ != nullptr) window_->Call(kCallWaitCursorOn, nullptr, nullptr);
}

MainWaitCursor::~MainWaitCursor() {
  if (window_ == nullptr || GetQVTMainWnd() != window_) return;
  try {
    window_->Call(kCallWaitCursorOff, nullptr, nullptr);
  } catch (const QVTError&) {
    // The cursor ends with the window's next count anyway.
  }
}
