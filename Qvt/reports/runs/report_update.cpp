/*
 * Loads the update rule in PrepareRun and applies it to the accepted records, counting those for
 * which ApplyToRecord answers 0.
 */
#include "Qvt/reports/runs/report_update.h"

#include "Qvt/rules/qvt_update.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvt/reports/runs/report_test.h"
#include "Qvtcom/store/qvterror.h"

QVTReportUpd::QVTReportUpd() = default;
QVTReportUpd::~QVTReportUpd() = default;

int QVTReportUpd::PrepareRun() {
  if (App() == nullptr) return 0;
  try {
    rule_ = std::make_unique<QVTUpdate>(job_.program, *App());
  } catch (const QVTError& error) {
    rule_.reset();
    ShowRunError(error.ErrorText().GetData() != nullptr ? error.ErrorText().GetData() : "");
    return 0;
  }
  const std::string functions = Params() != nullptr ? Params()->updateFunctions : std::string();
  rule_->SelectFunctions(CString(functions.c_str()), [](const CString& text) { ShowRunError(text.c_str()); });
  return QVTLoopControlWnd::PrepareRun();
}

int QVTReportUpd::AcceptRecord() { return PositionCheck(*App(), Params()); }

void QVTReportUpd::OnRecord() {
  // A nonzero answer aborts before the count and the base's record work, so a failure at the
  // second record leaves updated_ at 1.
  if (rule_ == nullptr || rule_->ApplyToRecord() != 0) {
    AbortLoop();
    return;
  }
  ++updated_;
  QVTLoopControlWnd::OnRecord();
}
