// QVTClientWnd: the MDI child in which the runtime program shows an application. It owns
// the link to the application's worker (CQVTThread) and keeps workers from drawing:
// a worker brackets changes of the shown data with BeginUpdate/EndUpdate and collects
// invalid areas (AddInvalidRect, flushed on the GUI thread by message 4159). A paint that
// finds an update open shows the last good picture and the window repaints when the
// update ends. Closing asks MayClose, then stops the worker; while the worker still
// serves a request the window stays, and it closes itself once the worker has ended.
//
// Threads: construct, paint and close on the GUI thread; BeginUpdate, EndUpdate,
// AddInvalidRect and the WorkerOwner calls from any thread.
#pragma once

#include <QMdiSubWindow>
#include <QPixmap>
#include <QRect>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Qvt/frames/export.h"
#include "Qvt/worker/qvt_thread.h"
#include "platform/window/message_target.h"

class QPainter;

// Private messages of the client windows.
inline constexpr std::uint32_t kMsgClientNoop = 4097;       // answers 0
inline constexpr std::uint32_t kMsgFlushInvalid = 4159;     // FlushInvalidRect
inline constexpr std::uint32_t kMsgClose = 0x0010;          // close (again) on the GUI thread

class QVT_FRAMES_API QVTClientWnd : public QMdiSubWindow,
                                    public qvtwin::MessageTarget,
                                    public WorkerOwner {
 public:
  QVTClientWnd();
  // Waits for a worker that is still linked to end (the close protocol avoids that).
  ~QVTClientWnd() override;

  // Links the worker (started by the caller); the window stops it when it closes.
  void SetWorker(CQVTThread* worker);
  bool HasWorker() const;
  int GetPendingCount() const { return pending_; }
  bool IsClosing() const { return closing_; }

  // Paint lock. IsPaintBusy (GUI thread) waits at most 10 ms for the lock; false and the
  // painting flag set when no update is open. EndPaint clears the flag.
  bool IsPaintBusy();
  void EndPaint();
  // Any thread: opens an update, waiting (not spinning) until a paint in progress ends.
  void BeginUpdate();
  // Closes an update; the last one repaints a window whose paint was put off.
  void EndUpdate();

  // Any thread: collects an invalid rectangle (empty: the whole window). The client area
  // fills its background on every update, so there is no separate erase request.
  void AddInvalidRect(const QRect& rect);
  // GUI thread (message 4159): invalidates what was collected.
  void FlushInvalidRect();

  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) override;
  QWidget* Widget() override { return this; }

  void AdjustPendingRequests(int delta) override { pending_ += delta; }
  void WorkerEnded(CQVTThread* worker) override;

 protected:
  // Whether the window may close; mask windows ask their application.
  virtual bool MayClose() { return true; }
  // Under the worker lock: a running worker is told to stop and false is answered; true
  // when no worker is left.
  virtual bool StopWorker();
  // Draws the window's content (GUI thread, paint lock taken).
  virtual void PaintContent(QPainter& /*painter*/, const QRect& /*update*/) {}

  void closeEvent(QCloseEvent* event) override;

 private:
  class ClientArea;
  friend class ClientArea;
  void PaintClientArea(QWidget& area, const QRect& update);

  ClientArea* area_;
  std::timed_mutex paint_mutex_;    // guards update_count_ and painting_
  std::condition_variable_any paint_ended_;
  int update_count_ = 0;
  bool painting_ = false;
  std::atomic<bool> repaint_wanted_ = false;  // a paint was put off by an open update (paint lock)
  QPixmap last_good_;               // GUI thread: the picture of the last full paint

  std::mutex invalid_mutex_;        // guards the collected invalid area
  QRect invalid_rect_;
  int invalid_count_ = 0;

  mutable std::mutex worker_mutex_;  // guards worker_ and close_when_ended_
  std::condition_variable worker_gone_;
  CQVTThread* worker_ = nullptr;
  bool close_when_ended_ = false;
  std::atomic<int> pending_ = 0;
  std::atomic<bool> closing_ = false;
};
