#include "Qvt/jobs/job_app_shell.h"

#include <functional>
#include <utility>

#include "Qvt/frames/app_window.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/jobs/job_host.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/qvt_app.h"
#include "Qvtappl/ui/errmsg.h"
#include "platform/window/gui_thread.h"

namespace {

// Runs fn now on the GUI thread, else posts it there.
void OnGuiThread(std::function<void()> fn) {
  if (qvtwin::IsGuiThread()) {
    fn();
  } else {
    qvtwin::PostToGuiThread(std::move(fn));
  }
}

}  // namespace

JobAppShell::JobAppShell(CQVTApp& shell, JobDispatcher& jobs, JobHost& host)
    : shell_(shell), jobs_(jobs), host_(host), previous_(SetRunningAppShell(this)) {}

JobAppShell::~JobAppShell() { SetRunningAppShell(previous_); }

void JobAppShell::RunJob(const AppRecord& job) {
  OnGuiThread([this, entry = job] { jobs_.RunJob(entry); });
}

void JobAppShell::OpenVerw(const AppRecord& job, const CString& application) {
  OnGuiThread([this, job, application] { host_.OpenPresets(job, application.empty() ? job.appName : application); });
}

void JobAppShell::OpenScriptWindow(const CString& programName, const CString& commandLine, QVTApp& app,
                                   QVTApp* owner) {
  // Both applications stay while the start waits for the GUI thread.
  app.Uses().AddRef();
  if (owner != nullptr) owner->Uses().AddRef();
  OnGuiThread([this, programName, commandLine, running = &app, owner] {
    host_.RunApplicationScript(programName, commandLine, *running, owner);
    if (owner != nullptr) owner->Uses().Release();
    running->Uses().Release();
  });
}

void JobAppShell::RemoveWindow(AppWindowLink& window) {
  // Only the program's application windows are in the shell's list.
  if (auto* shown = dynamic_cast<AppWindow*>(&window)) shell_.RemoveWindow(shown);
}

void JobAppShell::Beep() { qvtwin::Beep(); }

void JobAppShell::ShowNumberedMessage(int n, const CString& argument) {
  // Always with the argument: an empty one fills the message's %s with nothing instead of
  // leaving the conversion in the text.
  errmsg(n, argument.c_str());
}

int JobAppShell::PrintRecordForm(QVTApp& app, const AppRecord* job, bool preview) {
  return printRecordForm ? printRecordForm(app, job, preview) : 0;
}
