/*
 * Fills the table of run classes with one maker per class name, so that a sub-job's run can be
 * made from its name. A maker allocates the run and hands it back as a QVTLoopControlWnd; both
 * templates have the same signature, so either can stand in the table. They differ in whether the
 * job record reaches the run.
 */
#include "Qvt/windows/reports/form_runs/report_run_makers.h"

#include "Qvt/windows/reports/browser/report_aendern.h"
#include "Qvt/windows/reports/dialog/report_run_classes.h"
#include "Qvt/windows/reports/form_runs/record_print_runs.h"
#include "Qvt/windows/reports/form_runs/report_list.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvt/reports/runs/report_screen.h"
#include "Qvt/reports/runs/report_test.h"
#include "Qvt/reports/runs/report_update.h"

namespace {

// A run class that reads its job record.
template <typename Run>
QVTLoopControlWnd* WithJob(const AppRecord& job, const ReportParams&) {
  auto* run = new Run;
  run->SetJob(job);
  return run;
}

// For classes made without SetJob; both arguments are ignored and the run starts with its
// constructor's values.
template <typename Run>
QVTLoopControlWnd* Plain(const AppRecord&, const ReportParams&) {
  return new Run;
}

}  // namespace

void RegisterReportRunMakers() {
  SetReportRunMaker("QVTReportTest", Plain<QVTReportTest>);
  SetReportRunMaker("QVTReportUpd", WithJob<QVTReportUpd>);
  SetReportRunMaker("GlobAendLoop", WithJob<GlobAendLoop>);
  SetReportRunMaker("GlobDelPrepLoop", WithJob<GlobDelPrepLoop>);
  SetReportRunMaker("QVTReportList", WithJob<QVTReportList>);
  SetReportRunMaker("QVTReportPrintStamm", Plain<QVTReportPrintStamm>);
  SetReportRunMaker("QVTReportBildschirm", WithJob<QVTReportBildschirm>);
  SetReportRunMaker("QVTReportAendern", Plain<QVTReportAendern>);
  SetReportRunMaker("QVTReportBelegDruck", Plain<QVTReportBelegDruck>);
}
