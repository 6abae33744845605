// The run classes the report dialog starts, by name (report_pages.h names the class of a
// sub-job). A class is made by its maker; the runs that are built register theirs here
// (the sorted list, data output and accounting transfer runs are registered from the
// start), so that a sub-job whose run class has no maker yet answers "<class> ist noch
// nicht verfügbar" instead of starting a run.
//
// Threads: any; makers are called on the GUI thread by the dialog.
#pragma once

#include <functional>
#include <string>

#include "Qvt/windows/reports/dialog/export.h"
#include "Qvtappl/app/app_record.h"

class QVTLoopControlWnd;
struct ReportParams;

// Makes a run object of its class for the job (its creator's use included); may throw
// QVTError. The parameter block is handed to the run afterwards.
using ReportRunMaker = std::function<QVTLoopControlWnd*(const AppRecord& job, const ReportParams& params)>;

// Registers the maker of a run class (an empty maker removes it); answers the one it
// replaces.
QVT_REPORT_DIALOG_API ReportRunMaker SetReportRunMaker(const std::string& runClass, ReportRunMaker maker);

// The run of the job's sub-job with its sub-job and animation set; null when its class
// has no maker, and then missingClass (when given) names the class.
QVT_REPORT_DIALOG_API QVTLoopControlWnd* MakeReportRun(const AppRecord& job, const ReportParams& params,
                                                       std::string* missingClass);

// The text shown for a run class that has no maker.
QVT_REPORT_DIALOG_API std::string RunNotAvailableText(const std::string& runClass);
