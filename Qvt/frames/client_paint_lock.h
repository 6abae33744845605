// ClientPaintLock: keeps a client window's workers and its paints apart. A worker brackets
// its changes of the shown data with BeginUpdate/EndUpdate, which waits (not spins) until
// a paint in progress has ended; a paint asks IsPaintBusy first and, while an update is
// open, shows the last good picture, and the last EndUpdate then has the window repaint.
// Workers collect the areas they changed (AddInvalidRect); the GUI thread invalidates them
// at once or on message 4159 (FlushInvalidRect).
//
// Threads: IsPaintBusy, EndPaint and FlushInvalidRect on the GUI thread; BeginUpdate,
// EndUpdate and AddInvalidRect from any thread.
#pragma once

#include <QRect>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Qvt/frames/export.h"
#include "platform/window/message_target.h"

class QWidget;

// The message that has a client window invalidate what its workers collected.
inline constexpr std::uint32_t kMsgFlushInvalid = 4159;  // FlushInvalidRect

class QVT_FRAMES_API ClientPaintLock {
 public:
  // window: the target that takes message 4159; area: the widget that is repainted.
  ClientPaintLock(qvtwin::WindowId window, QWidget& area) : window_(window), area_(area) {}

  // Waits at most 10 ms for the lock; false and the painting flag set when no update is
  // open. EndPaint clears the flag.
  bool IsPaintBusy();
  void EndPaint();
  // Opens an update, waiting until a paint in progress ends.
  void BeginUpdate();
  // Closes an update; the last one repaints a window whose paint was put off.
  void EndUpdate();

  // Collects an invalid rectangle (empty: the whole window). The area fills its
  // background on every update, so there is no separate erase request.
  void AddInvalidRect(const QRect& rect);
  // Invalidates what was collected.
  void FlushInvalidRect();

 private:
  // The whole area, invalidated from the GUI thread's queue.
  void RepaintLater();

  qvtwin::WindowId window_;
  QWidget& area_;

  std::timed_mutex paint_mutex_;  // guards update_count_ and painting_
  std::condition_variable_any paint_ended_;
  int update_count_ = 0;
  bool painting_ = false;
  std::atomic<bool> repaint_wanted_ = false;  // a paint was put off by an open update (paint lock)

  std::mutex invalid_mutex_;  // guards the collected invalid area
  QRect invalid_rect_;
  int invalid_count_ = 0;
};
