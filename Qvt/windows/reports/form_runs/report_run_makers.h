// Registers the makers of the run classes built here with the report dialog's run-class
// table (report_run_classes.h): QVTReportTest, QVTReportUpd, GlobAendLoop,
// GlobDelPrepLoop, QVTReportList, QVTReportPrintStamm, QVTReportBildschirm,
// QVTReportAendern and QVTReportBelegDruck. The program calls it once at its start; the
// dialog then makes a sub-job's run with MakeReportRun.
#pragma once

#include "Qvt/windows/reports/form_runs/export.h"

REPORT_FORM_RUNS_API void RegisterReportRunMakers();
