// QVTClientWnd: the MDI child in which the runtime program shows an application. It owns
// the link to the application's worker (CQVTThread) and keeps workers from drawing
// through its paint lock (ClientPaintLock): a worker brackets changes of the shown data
// with BeginUpdate/EndUpdate and collects invalid areas (AddInvalidRect, flushed on the
// GUI thread by message 4159). A paint that finds an update open shows the last good
// picture and the window repaints when the update ends. Closing asks MayClose, then stops
// the worker; while the worker still serves a request the window stays, and it closes
// itself once the worker has ended.
//
// The window's body holds, from top to bottom, a slot for what derived windows put above
// the mask (the page tabs), the client area with a slot on its right (the scroll bar), and
// the function-key bar when the window shows one. Keys reach the key tables through a
// ClientKeyFilter (key_seams.h) that they install in the window's key routing
// (ClientKeyRouting); the field controls' refreshes wait in ControlRefreshes; the window
// list of the application object sees the window as a ShellWindow while it is open.
//
// Threads: construct, paint and close on the GUI thread; the paint lock's updates and
// invalid areas, deferred refreshes and the WorkerOwner calls from any thread.
#pragma once

#include <QMdiSubWindow>
#include <QPixmap>
#include <QRect>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Qvt/frames/client_key_routing.h"
#include "Qvt/frames/client_paint_lock.h"
#include "Qvt/frames/control_refreshes.h"
#include "Qvt/frames/export.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/window_list.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/print/field_control.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/window/message_target.h"

class CQVTApp;
class FKeyBar;
class QGridLayout;
class QMouseEvent;
class QPainter;

// Private messages of the client windows.
inline constexpr std::uint32_t kMsgClientNoop = 4097;       // answers 0
// kMsgKeyCommand (4098, OnKeyCommand(wparam vk, lparam command)) is in key_seams.h.
inline constexpr std::uint32_t kMsgFlushRefreshes = 4148;   // deferred control refreshes, now
inline constexpr std::uint32_t kMsgDestroy = 4158;          // destroys the window
// kMsgFlushInvalid (4159, the paint lock's FlushInvalidRect) is in client_paint_lock.h.


// A command that another thread has the GUI thread route through a window (RouteCommand):
// the command's number, its notification code, and the two values that go with it. The
// window's answer says whether it was handled.
struct RoutedCommand {
  int id = 0;
  int code = 0;
  void* extra = nullptr;
  void* handlerInfo = nullptr;
};

// The application object whose window list the client windows join (null: none).
QVT_FRAMES_API void SetWindowListOwner(CQVTApp* app);
QVT_FRAMES_API CQVTApp* WindowListOwner();

class QVT_FRAMES_API QVTClientWnd : public QMdiSubWindow,
                                    public qvtwin::MessageTarget,
                                    public WorkerOwner,
                                    public ShellWindow {
 public:
  explicit QVTClientWnd(bool showFKeyBar = false);
  // Leaves the window list; waits for a worker that is still linked to end (the close
  // protocol avoids that).
  ~QVTClientWnd() override;

  // ---- frame parts ----
  // The function-key bar; null when the window shows none.
  FKeyBar* FKeys() const { return fkeys_; }
  // The key filter, the window's own keys and the owner window of the key commands the
  // window does not serve.
  ClientKeyRouting& KeyRouting() { return keyRouting_; }
  QWidget* ClientArea() const;
  // The mask's origin in the client area (half a cell in from its edges).
  QPoint Origin() const { return origin_; }
  void SetOrigin(QPoint origin) { origin_ = origin; }

  // ---- the focus control and deferred refreshes ----
  FieldControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(FieldControl* control) { focusControl_ = control; }
  void ClearFocusControl() { focusControl_ = nullptr; }
  // The focus control stores its text before the command runs.
  void NotifyFocusControl(int command);
  // The controls whose refresh waits for the window's flush (4148 flushes at once).
  ControlRefreshes& Refreshes() { return refreshes_; }

  // ---- ShellWindow ----
  CString Title() const override;
  bool IsVisible() const override { return isVisible(); }
  bool IsEnabled() const override { return isEnabled(); }
  void BringToTop() override;

  // Links the worker (started by the caller); the window stops it when it closes.
  void SetWorker(CQVTThread* worker);
  bool HasWorker() const;
  int GetPendingCount() const { return pending_; }
  bool IsClosing() const { return closing_; }

  // The paint lock of workers and paints, and the invalid area workers collect.
  ClientPaintLock& PaintLock() { return paintLock_; }

  std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam) override;
  QWidget* Widget() override { return this; }

  void AdjustPendingRequests(int delta) override { pending_ += delta; }
  void WorkerEnded(CQVTThread* worker) override;

  // Message 4098: hands the key command to the owner window; answers its answer.
  virtual std::intptr_t OnKeyCommand(int virtualKey, int command);
  // Any thread: routes the command through the window on the GUI thread (OnCmdMsg) and
  // waits for it; true when handled, false when the window has gone meanwhile.
  bool RouteCommand(const RoutedCommand& command);
  // GUI thread: a command routed on behalf of another thread; true when handled. The base
  // handles none.
  virtual bool OnCmdMsg(const RoutedCommand& /*command*/) { return false; }

 protected:
  // Slots of the body: above the client area (full width) and right of it.
  void SetTopWidget(QWidget* widget);
  void SetSideWidget(QWidget* widget);
  // Mouse events of the client area.
  virtual void OnAreaMousePress(QMouseEvent& /*event*/) {}
  virtual void OnAreaMouseMove(QMouseEvent& /*event*/) {}
  virtual void OnAreaMouseRelease(QMouseEvent& /*event*/) {}
  // The client area got the keyboard focus.
  virtual void OnAreaFocus() {}
  void keyPressEvent(QKeyEvent* event) override;

  // Whether the window may close; mask windows ask their application.
  virtual bool MayClose() { return true; }
  // Under the worker lock: a running worker is told to stop and false is answered; true
  // when no worker is left.
  virtual bool StopWorker();
  // Draws the window's content (GUI thread, paint lock taken).
  virtual void PaintContent(QPainter& /*painter*/, const QRect& /*update*/) {}

  void closeEvent(QCloseEvent* event) override;
  // A window destroyed without the close protocol: tells a worker that is still linked
  // to stop and waits for its end (a derived window before it lets its application go).
  void EndWorker();

 private:
  class MaskArea;
  friend class MaskArea;
  void PaintClientArea(QWidget& area, const QRect& update);

  MaskArea* area_;
  QGridLayout* body_;
  FKeyBar* fkeys_ = nullptr;
  ClientKeyRouting keyRouting_;
  QPoint origin_;
  FieldControl* focusControl_ = nullptr;  // GUI thread
  ControlRefreshes refreshes_;
  ClientPaintLock paintLock_;
  QPixmap last_good_;  // GUI thread: the picture of the last full paint

  mutable std::mutex worker_mutex_;  // guards worker_ and close_when_ended_
  std::condition_variable worker_gone_;
  CQVTThread* worker_ = nullptr;
  bool close_when_ended_ = false;
  std::atomic<int> pending_ = 0;
  std::atomic<bool> closing_ = false;
};
