// QVTReportBildschirm: the screen report (sub-job 31). The records of the run are shown
// one by one in a screen-only maintenance window; the user steps forwards and backwards
// in it, and closing it finishes the run. The window is reached through a small seam
// (ScreenReportWindow): the program's record maintenance installs the opener.
//
// The window's codes: 113 show the record (argument: the record link; nonzero: the user
// goes on, the loop waits), 117 close. The window's codes to the run (Call): 117 the
// window closed, 151 next record, 155 previous record; 1, 2, 4 as every run.
//
// Threads: CallScreen and CallSelf from any thread under the run's mutex; the window is
// started on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/runs/export.h"
#include "Qvt/shell_commands.h"
#include "Qvtappl/app/app_record.h"


class QVTReportBildschirm;

// The screen-only maintenance window of a screen report, as the run sees it. Not owned by
// the run; it lives until it is told 117 or closes itself (then it calls the run's 117).
class REPORT_RUNS_API ScreenReportWindow {
 public:
  virtual ~ScreenReportWindow();
  // GUI thread: the run is starting; the window shows itself and drives the run.
  virtual void StartScreenReport(QVTReportBildschirm& run) = 0;
  virtual std::intptr_t CallMeBack(int code, void* argument, void* value) = 0;
};

// Opens the window for the job (GUI thread); null when it cannot be opened (the opener
// shows why). The record maintenance installs it; without one a screen report does not
// start.
using ScreenReportOpener = std::function<ScreenReportWindow*(const AppRecord& job, QVTReportBildschirm& run)>;
REPORT_RUNS_API void SetScreenReportOpener(ScreenReportOpener opener);

class REPORT_RUNS_API QVTReportBildschirm : public QVTLoopControlWnd {
 public:
  QVTReportBildschirm();
  void SetJob(const AppRecord& job) { job_ = job; }
  const AppRecord& Job() const { return job_; }

  int PrepareRun() override;
  int AcceptRecord() override { return 1; }
  void DefaultStart() override;
  void DefaultPaused() override {}
  void OnRecord() override;
  void OnAborted() override;
  void OnFinished() override;

  std::intptr_t CallScreen(int code, void* argument, void* value);
  std::intptr_t CallSelf(int code, void* argument, void* value);
  std::intptr_t Call(int code, void* first, void* second) override;

  bool HasWindow() const { return window_.load() != nullptr; }

 protected:
  ~QVTReportBildschirm() override;

 private:
  AppRecord job_;
  std::recursive_mutex mutex_;
  std::atomic<ScreenReportWindow*> window_ = nullptr;
  std::int64_t shownLink_ = 0;  // loop thread
};
