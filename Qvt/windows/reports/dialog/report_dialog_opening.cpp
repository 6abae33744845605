/*
 * One template does the opening for both kinds of dialog: it starts the job's application, wraps
 * it in a window, builds the dialog's pages and makes the dialog the active subwindow. Each step
 * that fails ends the opening with null. The script openers build on it, one adding the link to
 * the calling window, the other answering the new dialog's server.
 */
#include "Qvt/windows/reports/dialog/report_dialog_opening.h"

#include <QMdiArea>

#include "Qvt/app/qvt_app.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/windows/reports/dialog/script_report_dialog.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/app/dv_app_server.h"

namespace {

template <typename Dialog>
Dialog* Open(QMdiArea& area, const AppRecord& job, bool script) {
  if (job.fileName.empty()) return nullptr;
  QVTApp* running = CreateAndOpenApp(job);
  if (running == nullptr) return nullptr;
  auto* app = new WindowApp(running);
  app->releaseOnClose = true;
  auto* dialog = new Dialog(app);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const int made = script ? dialog->CreateForScript(job, area) : dialog->CreatePages(job, area);
  if (made == 0) {
    // Nothing was shown: the application closes with the dialog that never opened.
    app->Close();
    delete dialog;
    return nullptr;
  }
  area.setActiveSubWindow(dialog);
  return dialog;
}

}  // namespace

QVTReportDlg* OpenReportDlg(QMdiArea& area, const AppRecord& job) { return Open<QVTReportDlg>(area, job, false); }

DVReportDlg* OpenScriptReportDlg(QMdiArea& area, const AppRecord& job) {
  // Must be read before Open, which makes the new dialog the active subwindow. Null when no mask
  // window was active, and the dialog then opens without a caller.
  auto* caller = dynamic_cast<QVTAppWindow*>(area.activeSubWindow());
  DVReportDlg* dialog = Open<DVReportDlg>(area, job, true);
  if (dialog != nullptr && caller != nullptr && caller->GetApp() != nullptr) dialog->SetCallerWindow(caller);
  return dialog;
}

DVReportServer* OpenScriptReportServer(QMdiArea& area, const AppRecord& job) {
  DVReportDlg* dialog = OpenScriptReportDlg(area, job);
  return dialog != nullptr ? dialog->Server() : nullptr;
}
