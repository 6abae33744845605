// MakeReportRun: the run object of a report job by its sub-job, for the report dialog to
// set up and start. The job record is handed to the runs that read it (the update rule's
// name, the screen report's application); the parameter block, the application, the
// loop and the dialog are set by the caller as for every run.
//
//   sub-job                      run
//   20                           QVTReportSort
//   22, 200-249, 300-349, 400-449 QVTReportList
//   21                           QVTReportUpd
//   23                           GlobAendLoop
//   24                           GlobDelPrepLoop
//   26                           QVTReportDaOut
//   27                           QVTReportFib
//   30                           QVTReportPrintStamm
//   31                           QVTReportBildschirm
//   49                           QVTReportAendern
//   150-199                      QVTReportBelegDruck
//   every other                  QVTReportTest
//
// The label run (32) is not made here: null.
#pragma once

#include "Qvt/reports/runs/forms/export.h"
#include "Qvtappl/app/app_record.h"

class QVTLoopControlWnd;

// A new run object (one use, given back when the run closes); null for the sub-jobs
// above that have no run here.
REPORT_FORM_RUNS_API QVTLoopControlWnd* MakeReportRun(int subJob, const AppRecord& job);
