// Opening a report job's dialog as the runtime shell does: a running application of the
// job's application, its window over it in the frame's MDI area, the pages of the
// sub-job and the start page selected. A script's dialog also disables the mask window
// that was active (its caller) until the dialog closes.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/windows/reports/dialog/export.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/app/dv_app_server.h"

class DVReportDlg;
class DVReportServer;
class QMdiArea;
class QVTReportDlg;

// Null for a job without file name, an application that does not open, or pages that
// could not be built (a preset document that cannot be read).
QVT_REPORT_DIALOG_API QVTReportDlg* OpenReportDlg(QMdiArea& area, const AppRecord& job);
QVT_REPORT_DIALOG_API DVReportDlg* OpenScriptReportDlg(QMdiArea& area, const AppRecord& job);
// The server of OpenScriptReportDlg, as the main frame's report opener answers it (null: none).
QVT_REPORT_DIALOG_API DVReportServer* OpenScriptReportServer(QMdiArea& area, const AppRecord& job);
