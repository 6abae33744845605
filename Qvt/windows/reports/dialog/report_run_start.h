// ReportRunStart: the run a report dialog made, from its making until it answered the
// run's start. The run is set up with its loop (not started), the program, the data source,
// its parameters and a start relay as its report dialog. A run that PrepareRun accepts
// starts its loop thread; when the loop asks for its start (message 4116, GUI thread) the
// relay hands the answer to the dialog (OnRunReady). A dialog that goes first abandons the
// relay, and the run is then cancelled at its start instead of reaching the freed dialog.
// A refused run is released at once, with its loop that never ran.
//
// Threads: the GUI thread.
#pragma once

#include <memory>

#include "Qvt/windows/reports/dialog/export.h"
#include "Qvtappl/tools/tools_string.h"

class CQVTLoop;
class QVTBaseApp;
class QVTLoopControlWnd;
class QVTReportDlg;
struct ReportParams;

class QVT_REPORT_DIALOG_API ReportRunStart {
 public:
  explicit ReportRunStart(QVTReportDlg& dialog) : dialog_(dialog) {}
  ReportRunStart(const ReportRunStart&) = delete;
  ReportRunStart& operator=(const ReportRunStart&) = delete;

  // Sets the run up and has it prepare; a refused run is answered at once (OnRunReady
  // with 0). 1 when the run was started or released again; 0 (the error shown) when its
  // preparation failed.
  int Start(QVTLoopControlWnd& run, std::unique_ptr<ReportParams> params, const CString& jobName,
            QVTBaseApp* source);
  // The answer to the run's start, from its relay: the dialog's OnRunReady for the run
  // made here, 0 for any other.
  std::intptr_t Answer(QVTLoopControlWnd& run, int ready);
  // Prepares the started run's loop over source and lets the run show its progress
  // window; false when the loop could not be prepared (shown; the run is cancelled and
  // only needs its resume).
  bool PrepareLoop(QVTLoopControlWnd& run, QVTBaseApp* source);
  // Releases a refused run; a loop that never ran goes with it.
  void ReleaseRefused(QVTLoopControlWnd& run);
  // The run was taken over: the dialog no longer answers for it.
  void Forget();
  // The dialog goes: a started run not answered yet is cancelled when it asks for its
  // start; one that never started is released.
  void Abandon();

 private:
  class StartRelay;

  QVTReportDlg& dialog_;
  QVTLoopControlWnd* run_ = nullptr;  // between the start and the run's answer
  CQVTLoop* loop_ = nullptr;
  bool loopStarted_ = false;
  StartRelay* relay_ = nullptr;  // the run's way back to the dialog until it answered
};
