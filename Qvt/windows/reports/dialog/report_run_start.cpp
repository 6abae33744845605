#include "Qvt/windows/reports/dialog/report_run_start.h"

#include <utility>

#include "Qvt/app/qvt_app.h"
#include "Qvt/frames/client_wnd.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/reports/run_services.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// A loop the dialog may delete while its thread never ran (a run that PrepareRun
// refused); once started it frees itself as every loop does.
class ReportLoop final : public QVTDBLoop {
 public:
  ~ReportLoop() override = default;
};

}  // namespace

// The run's report dialog as the run sees it: set before its loop starts and answered
// once, on the GUI thread.
class ReportRunStart::StartRelay final : public RunStarter {
 public:
  explicit StartRelay(ReportRunStart& start) : start_(&start) {}
  void Abandon() { start_ = nullptr; }
  std::intptr_t OnStartRun(QVTLoopControlWnd& run, int parameter) override {
    std::unique_ptr<StartRelay> answered(this);
    if (start_ != nullptr) {
      start_->relay_ = nullptr;
      return start_->Answer(run, parameter);
    }
    run.CancelFromWindow();
    run.ResumeLoop();
    return 1;
  }

 private:
  ReportRunStart* start_;
};

int ReportRunStart::Start(QVTLoopControlWnd& run, std::unique_ptr<ReportParams> params, const CString& jobName,
                          QVTBaseApp* source) {
  auto* loop = new ReportLoop;
  run.SetLoop(loop);
  run.SetProgram(WindowListOwner());
  run.SetApp(source);
  run.SetParams(std::move(params));
  run.SetJobName(jobName);
  relay_ = new StartRelay(*this);
  run.SetReportDialog(relay_);
  loop->SetParams(run.Params());
  loop->SetRunObject(QVTLoopControlWnd::Share(&run));
  auto* running = dynamic_cast<QVTApp*>(source);
  loop->SetRequestTarget(running != nullptr ? &running->Links().Requests() : nullptr);
  run_ = &run;
  loop_ = loop;
  loopStarted_ = false;
  try {
    if (run.PrepareRun() == 1) {
      loopStarted_ = true;
      run.StartLoopThread();
    } else {
      // Refused: released at once (no message to a child window in between).
      dialog_.OnRunReady(run, 0);
    }
  } catch (const QVTError& error) {
    if (!loopStarted_ && run_ != nullptr) ReleaseRefused(*run_);
    ShowErrorDialog(error);
    return 0;
  }
  return 1;
}

std::intptr_t ReportRunStart::Answer(QVTLoopControlWnd& run, int ready) {
  if (&run != run_) return 0;
  return dialog_.OnRunReady(run, ready);
}

bool ReportRunStart::PrepareLoop(QVTLoopControlWnd& run, QVTBaseApp* source) {
  try {
    static_cast<QVTDBLoop*>(loop_)->Prepare(source);
  } catch (const QVTError& error) {
    // The loop waits for its answer: it is cancelled and let go to its end.
    ShowErrorDialog(error);
    run.CancelFromWindow();
    return false;
  }
  run.CreateProgressWindow(nullptr);
  return true;
}

void ReportRunStart::ReleaseRefused(QVTLoopControlWnd& run) {
  run.ReleaseRun();
  if (!loopStarted_ && loop_ != nullptr) {
    // The thread never ran: the loop goes with its share of the run.
    run.LoopEnded();
    delete static_cast<ReportLoop*>(loop_);
  }
  delete relay_;  // never asked: the loop did not run
  Forget();
  run.Release();  // the creator's use
}

void ReportRunStart::Forget() {
  run_ = nullptr;
  loop_ = nullptr;
  relay_ = nullptr;
}

void ReportRunStart::Abandon() {
  if (run_ != nullptr && loopStarted_) {
    if (relay_ != nullptr) relay_->Abandon();
    Forget();
  } else if (run_ != nullptr) {
    ReleaseRefused(*run_);
  }
}
