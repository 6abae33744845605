#include "Qvt/frames/client_paint_lock.h"

#include <QWidget>
#include <chrono>

bool ClientPaintLock::IsPaintBusy() {
  // Against the system clock: the timed wait then uses the call the thread checker knows.
  std::unique_lock lock(paint_mutex_, std::chrono::system_clock::now() + std::chrono::milliseconds(10));
  if (!lock.owns_lock()) {
    // The lock is held longer than a paint may wait: try again from the queue.
    RepaintLater();
    return true;
  }
  if (update_count_ > 0) {
    repaint_wanted_ = true;  // under the lock, so the last EndUpdate sees it
    return true;
  }
  painting_ = true;
  return false;
}

void ClientPaintLock::EndPaint() {
  {
    std::lock_guard lock(paint_mutex_);
    painting_ = false;
  }
  paint_ended_.notify_all();
}

void ClientPaintLock::BeginUpdate() {
  std::unique_lock lock(paint_mutex_);
  ++update_count_;
  paint_ended_.wait(lock, [this] { return !painting_; });
}

void ClientPaintLock::EndUpdate() {
  bool repaint = false;
  {
    std::lock_guard lock(paint_mutex_);
    if (update_count_ > 0) --update_count_;
    repaint = update_count_ == 0 && repaint_wanted_.exchange(false);
  }
  if (repaint) RepaintLater();
}

void ClientPaintLock::RepaintLater() {
  AddInvalidRect(QRect());
  qvtwin::PostMessage(window_, kMsgFlushInvalid, 0, 0);
}

void ClientPaintLock::AddInvalidRect(const QRect& rect) {
  std::lock_guard lock(invalid_mutex_);
  // An empty rectangle stands for the whole window and stays so.
  if (rect.isEmpty() || (invalid_count_ > 0 && invalid_rect_.isEmpty()))
    invalid_rect_ = QRect();
  else
    invalid_rect_ = invalid_count_ > 0 ? invalid_rect_.united(rect) : rect;
  ++invalid_count_;
}

void ClientPaintLock::FlushInvalidRect() {
  QRect rect;
  {
    std::lock_guard lock(invalid_mutex_);
    if (invalid_count_ == 0) return;
    rect = invalid_rect_;
    invalid_count_ = 0;
    invalid_rect_ = QRect();
  }
  if (rect.isEmpty())
    area_.update();
  else
    area_.update(rect);
}
