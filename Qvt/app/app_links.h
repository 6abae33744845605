// AppLinks: what a running application is linked to: its window, the worker thread that
// serves its requests and the main frame that opens, starts and redraws for it. The
// application owns it (QVTApp::Links()); the shell sets the links while it opens the
// application and its window, and clears the window's as the window goes.
//
// Threads: the links are set on the GUI thread; requests and work are posted from any
// thread (the worker's queue locks itself); the window is asked through its own typed
// calls, which post to the GUI thread where they must.
#pragma once

#include <cstdint>

#include "Qvt/app/export.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"

class AppWindowLink;
class CallMeBack;
class QVTBaseApp;

class QVT_APP_API AppLinks {
 public:
  // app: whose base window follows the window; requests: what serves the requests.
  AppLinks(QVTBaseApp& app, ThreadRequestTarget& requests) : app_(app), requests_(requests) {}
  AppLinks(const AppLinks&) = delete;
  AppLinks& operator=(const AppLinks&) = delete;

  // Records the window and makes it the application's base window (the boxes' owner and
  // the masks' call-back); null: none.
  void SetWindow(AppWindowLink* window);
  AppWindowLink* Window() const { return window_; }
  void SetWorker(CQVTThread* worker) { worker_ = worker; }
  CQVTThread* Worker() const { return worker_; }
  void SetMainFrame(CallMeBack* frame) { mainFrame_ = frame; }
  CallMeBack* MainFrame() const { return mainFrame_; }

  // Asks the window to close; nothing without one.
  void SendClose();
  // Asks the window to refresh the controls whose refresh it deferred.
  void FlushControlRefresh();
  // Asks the main frame (2218) to invalidate rect (logical units; null: the whole window)
  // of window; nothing without a main frame.
  void InvalidateRect(AppWindowLink* window, const CRect* rect, bool erase);
  // Queues on the worker; without one runs kind 4197 at once and drops any other kind.
  void PostRequest(int kind, int a, int b, std::intptr_t data);
  // Queues typed work on the worker as PostRequest queues a request.
  void PostWork(int kind, WorkerJob work);
  // An exclamation box over the window; the caller goes on after it.
  void ShowError(const CString& text);

 private:
  QVTBaseApp& app_;
  ThreadRequestTarget& requests_;
  AppWindowLink* window_ = nullptr;
  CQVTThread* worker_ = nullptr;
  CallMeBack* mainFrame_ = nullptr;
};
