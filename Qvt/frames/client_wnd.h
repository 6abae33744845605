// QVTClientWnd: the MDI child in which the runtime program shows an application. It owns
// the link to the application's worker (CQVTThread) and keeps workers from drawing:
// a worker brackets changes of the shown data with BeginUpdate/EndUpdate and collects
// invalid areas (AddInvalidRect, flushed on the GUI thread by message 4159). A paint that
// finds an update open shows the last good picture and the window repaints when the
// update ends. Closing asks MayClose, then stops the worker; while the worker still
// serves a request the window stays, and it closes itself once the worker has ended.
//
// The window's body holds, from top to bottom, a slot for what derived windows put above
// the mask (the page tabs), the client area with a slot on its right (the scroll bar), and
// the function-key bar when the window shows one. Keys reach the key tables through a
// ClientKeyFilter (key_seams.h) that they install; the window list of the application
// object sees the window as a ShellWindow while it is open.
//
// Threads: construct, paint and close on the GUI thread; BeginUpdate, EndUpdate,
// AddInvalidRect, DeferRefresh and the WorkerOwner calls from any thread.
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
#include <vector>

#include "Qvt/frames/export.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/window_list.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/print/field_control.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/window/message_target.h"

class CQVTApp;
class ClientKeyFilter;
class FKeyBar;
class QGridLayout;
class QMouseEvent;
class QPainter;

// Private messages of the client windows.
inline constexpr std::uint32_t kMsgClientNoop = 4097;       // answers 0
// kMsgKeyCommand (4098, OnKeyCommand(wparam vk, lparam command)) is in key_seams.h.
inline constexpr std::uint32_t kMsgFlushRefreshes = 4148;   // deferred control refreshes, now
inline constexpr std::uint32_t kMsgDestroy = 4158;          // destroys the window
inline constexpr std::uint32_t kMsgFlushInvalid = 4159;     // FlushInvalidRect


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
  // The window that takes the key commands the window does not serve (message 4098);
  // 0: none.
  void SetOwnerTarget(qvtwin::WindowId owner) { owner_ = owner; }
  // The key tables' filter (null: none); it must outlive the window or be reset.
  void SetKeyFilter(ClientKeyFilter* filter) { keyFilter_ = filter; }
  // Makes the window's own keys (MakeWindowKeys) and takes their filter; answers them
  // (null without a factory). The window owns them until it is destroyed.
  WindowKeys* InstallKeys();
  WindowKeys* Keys() const { return keys_.get(); }
  // A key pressed in the window: every key but Shift and Ctrl goes to the key filter,
  // Alt+F10 as F10. True when the filter took it.
  bool PreTranslateKey(int virtualKey, bool alt);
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
  // Any thread: a control to be refreshed (without recalculating) when the window flushes.
  void DeferRefresh(FieldControl* control);
  void DiscardRefreshes();
  // Refreshes every deferred control unless refreshes are nested; true when any was.
  bool FlushRefreshes();
  void BeginRefreshNesting();
  void EndRefreshNesting();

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
  // Drops the window's keys (a derived window before the parts they use go).
  void DropKeys();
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
  qvtwin::WindowId owner_ = 0;
  ClientKeyFilter* keyFilter_ = nullptr;
  std::unique_ptr<WindowKeys> keys_;
  QPoint origin_;
  FieldControl* focusControl_ = nullptr;  // GUI thread

  std::mutex refresh_mutex_;            // guards refreshes_ and refresh_nesting_
  std::vector<FieldControl*> refreshes_;
  int refresh_nesting_ = 0;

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
