/*
 * Passes a run's start answer to its dialog through SendRunToGui; with no dialog, 1 resumes the
 * loop and 0 does nothing.
 */
#include "Qvt/reports/runs/answer_start.h"

#include "Qvt/reports/loop_control.h"

void AnswerStart(QVTLoopControlWnd& run, int parameter) {
  if (RunStarter* dialog = run.ReportDialog(); dialog != nullptr)
    SendRunToGui([&run, dialog, parameter] { return dialog->OnStartRun(run, parameter); });
  else if (parameter == 1)
    run.ResumeLoop();
}
