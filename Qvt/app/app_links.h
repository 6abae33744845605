// AppLinks: what a running application is linked to: its window, the worker thread that
// serves its requests and the main frame that opens, starts and redraws for it (its
// call-back service, and its typed face for record maintenances), what its window
// reports to and what answers its window's questions. The
// application owns it (QVTApp::Links()); the shell sets the links while it opens the
// application and its window, and clears the window's as the window goes.
//
// The worker serves the application's requests through Requests(): by default they are only
// typed work (PostWork), which runs as it comes; an application with numbered requests of
// its own (the record maintenance) gives its own target (SetRequests). Likewise the window's
// questions are answered by the application's own AppWindowQuestions until the record
// maintenance gives its own (SetQuestions).
//
// Threads: the links are set on the GUI thread; requests and work are posted from any
// thread (the worker's queue locks itself); the window is asked through its own typed
// calls, which post to the GUI thread where they must.
#pragma once

#include <cstdint>

#include "Qvt/app/app_window_questions.h"
#include "Qvt/app/export.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"

class AppWindowLink;
class AppWindowReports;
class CallMeBack;
class MaintenanceFrame;
class QVTApp;
class QVTBaseApp;

class QVT_APP_API AppLinks {
 public:
  // app: whose base window follows the window, and whose own answers the window's
  // questions get by default.
  explicit AppLinks(QVTApp& app);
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
  // The main frame that opens and starts record maintenances; null: none.
  void SetMaintenances(MaintenanceFrame* frame) { maintenances_ = frame; }
  MaintenanceFrame* Maintenances() const { return maintenances_; }
  // What the worker serves the application's requests and work through; null gives the
  // typed-work-only default back. A target set here is given back before it goes.
  ThreadRequestTarget& Requests() const { return *requests_; }
  void SetRequests(ThreadRequestTarget* requests) { requests_ = requests != nullptr ? requests : &typedWork_; }
  // What the window reports to (its field controls' clicks and buttons, the function
  // tabs), on the GUI thread; null (the default): the application takes no reports. A
  // target set here is given back before it goes.
  AppWindowReports* Reports() const { return reports_; }
  void SetReports(AppWindowReports* reports) { reports_ = reports; }
  // What answers the window's questions (changed, closing, printing, caption, line rows):
  // the application's own answers (AppWindowQuestions), or those given here; null gives
  // the application's own back. A face set here is given back before it goes.
  AppWindowQuestions& Questions() const { return *questions_; }
  void SetQuestions(AppWindowQuestions* questions) { questions_ = questions != nullptr ? questions : &ownQuestions_; }

  // Asks the window to close; nothing without one.
  void SendClose();
  // Asks the window to refresh the controls whose refresh it deferred.
  void FlushControlRefresh();
  // Asks the main frame (its WindowInvalidator) to invalidate rect (logical units; null:
  // the whole window) of window; nothing without a main frame that does.
  void InvalidateRect(AppWindowLink* window, const CRect* rect, bool erase);
  // Queues on the worker; without one runs kind 4197 at once and drops any other kind.
  void PostRequest(int kind, int a, int b, std::intptr_t data);
  // Queues typed work on the worker as PostRequest queues a request.
  void PostWork(int kind, WorkerJob work);
  // An exclamation box over the window; the caller goes on after it.
  void ShowError(const CString& text);

 private:
  // Typed work runs as it comes; there are no numbered requests.
  class TypedWorkOnly final : public ThreadRequestTarget {
   public:
    void OnThreadRequest(int, int, std::intptr_t) override {}
  };

  QVTBaseApp& app_;
  TypedWorkOnly typedWork_;
  ThreadRequestTarget* requests_ = &typedWork_;
  AppWindowQuestions ownQuestions_;
  AppWindowQuestions* questions_ = &ownQuestions_;
  AppWindowLink* window_ = nullptr;
  CQVTThread* worker_ = nullptr;
  CallMeBack* mainFrame_ = nullptr;
  MaintenanceFrame* maintenances_ = nullptr;
  AppWindowReports* reports_ = nullptr;
};
