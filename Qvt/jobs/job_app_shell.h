// JobAppShell: the window program's services for its running applications
// (RunningAppShell over the job dispatch). A menu job of an application that is no
// maintenance of its own runs through the dispatcher as if chosen in the chooser, a
// maintenance job (sub-job 19) opens the preset entry of the application its main mask
// names through the job host, a script window job runs its program through the job host
// with the application as its host, and a closing application window leaves the shell's
// window list. It installs itself for the running applications while it lives.
//
// Threads: any. Calls made off the GUI thread are posted to it (the entry is copied),
// so a worker never waits for a dialog the dispatch may show.
#pragma once

#include <functional>

#include "Qvt/app/app_seams.h"
#include "Qvt/jobs/export.h"

class CQVTApp;
class JobDispatcher;
class JobHost;

class QVT_JOBS_API JobAppShell final : public RunningAppShell {
 public:
  JobAppShell(CQVTApp& shell, JobDispatcher& jobs, JobHost& host);
  ~JobAppShell() override;
  JobAppShell(const JobAppShell&) = delete;
  JobAppShell& operator=(const JobAppShell&) = delete;

  void RunJob(const AppRecord& job) override;
  // The preset entry of application for the job (the job's own when empty).
  void OpenVerw(const AppRecord& job, const CString& application) override;
  // The program runs with the command line as its arguments and the application as its
  // host; owner's window closes with the script window.
  void OpenScriptWindow(const CString& programName, const CString& commandLine, QVTApp& app,
                        QVTApp* owner) override;
  void RemoveWindow(AppWindowLink& window) override;
  void Beep() override;
  // The message in the frame's message window (errmsg).
  void ShowNumberedMessage(int n, const CString& argument) override;
  // Through printRecordForm; 0 (nothing output) without one.
  int PrintRecordForm(QVTApp& app, const AppRecord* job, bool preview) override;

  // The program's record form printing (the forms live above the jobs).
  std::function<int(QVTApp& app, const AppRecord* job, bool preview)> printRecordForm;

 private:
  CQVTApp& shell_;
  JobDispatcher& jobs_;
  JobHost& host_;
  RunningAppShell* previous_;
};
