// DVReportDlg: the report dialog as a DURVO script drives it. The script's calls arrive
// on its own thread through the dialog's DVReportServer (Server()): parameter texts go to
// the panes as if typed (on the GUI thread, by typed calls of the dialog), and the two
// waits (DVStartReportDlg: until the user gives the start command or closes the dialog;
// DVStartReport: until the run is set up, or with wait for end until it was released)
// wait on a condition shared with the dialog, never on the GUI thread's queue. The wait
// also ends when the dialog is destroyed or the program quits, and then answers as for
// a closed dialog, so a script never hangs on a dialog that vanished.
//
// The server outlives the window: operations after the close answer at once (1 for
// DVStartReportDlg, 0 for the others). DVReportFinished, a caller's last call, closes a
// dialog that is still open and frees the server; one never finished is freed at the end.
//
// Threads: the server's operations on the script thread; the dialog on the GUI thread.
#pragma once

#include <QPointer>
#include <memory>

#include "Qvt/windows/reports/dialog/export.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvtappl/app/dv_app_server.h"

class QVTClientWnd;

class QVT_REPORT_DIALOG_API DVReportDlg : public QVTReportDlg {
 public:
  explicit DVReportDlg(WindowApp* app);
  ~DVReportDlg() override;

  // The script's server, made once; it stays until its DVReportFinished or the program's end.
  DVReportServer* Server();
  // The window that opened the dialog: disabled until the dialog closes, then enabled
  // and sent 4098 with 0 and 0.
  void SetCallerWindow(QVTClientWnd* window);
  QVTClientWnd* CallerWindow() const { return caller_.data(); }
  bool WaitingForStart() const { return waitingForStart_; }

  // 117 closes; 163 wakes a script waiting for the user's start, else starts the run.
  std::intptr_t OnCommand(int parameter, int command) override;

  struct Link;
  class ScriptServer;

 protected:
  std::intptr_t OnRunReady(QVTLoopControlWnd& run, int ready) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class RunEndNotice;
  // The script's operations on the dialog, on the GUI thread.
  class ScriptOperations;

  std::shared_ptr<Link> link_;
  ScriptServer* server_ = nullptr;  // the script's once made
  std::unique_ptr<RunEndNotice> notice_;
  QVTLoopControlWnd* waitedRun_ = nullptr;  // a run the script waits for, until released
  QPointer<QVTClientWnd> caller_;
  bool waitingForStart_ = false;
  bool waitForEnd_ = false;
};
