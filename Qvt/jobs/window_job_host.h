// WindowJobHost: the job host of the window program. It runs the small dialogs itself
// (arguments, text file, settings, chooser), hands the command of a job menu or shortcut to
// the focused application window, posts to the main window, and opens record maintenances
// through the frame's openMaintenance, report dialogs through openReport and macros through
// openMacro (the macro player, Qvt/makro/). Applications for a script job or a document
// function (CQVTApp::OpenAppForRecord) and preset entries (CQVTApp::OpenVerw) open in
// windows of the frame through openWindow. Every script job runs in the host's list of
// running scripts (in script windows once the program has given the list its window
// area), a job's with the frame (when it is a call-back frame) as its host, an
// application's with the application; the debugger is the script debugger's library,
// started and stopped through its exports. What belongs to subsystems the program does
// not hold yet (report dialogs and macros while none is set) answers with the error
// dialog "<what> ist noch nicht verfügbar".
//
// Threads: the GUI thread.
#pragma once

#include <functional>
#include <memory>

#include "Qvt/jobs/export.h"
#include "Qvt/jobs/job_host.h"
#include "Qvt/jobs/running_scripts.h"

class AppWindow;
class CQVTApp;
class OpenApp;
class QWidget;
class WindowApp;

// The text of a job the program cannot run yet.
QVT_JOBS_API CString NotAvailableText(const CString& what);

class QVT_JOBS_API WindowJobHost final : public JobHost {
 public:
  WindowJobHost(CQVTApp& app, QWidget* frame);
  ~WindowJobHost() override;

  // Opens the entry's record maintenance in an application window; unset: not available.
  std::function<bool(const AppRecord&)> openMaintenance;
  // Opens the entry's report dialog (the report dialog's library); unset: not available.
  std::function<bool(const AppRecord&)> openReport;
  // The macro player's open (an error text, empty when it plays); unset: not available.
  std::function<CString(const CString& file, int singleStep)> openMacro;
  // Shows an application in a window of the frame with a worker of its own (the frame's
  // OpenApplication); unset: applications for script jobs, document functions and presets
  // are not available.
  std::function<AppWindow*(WindowApp*)> openWindow;

  bool OpenMaintenance(const AppRecord& entry) override;
  bool OpenReportDialog(const AppRecord& entry) override;
  bool OpenAppForRecord(const AppRecord& entry, const CString& keyText,
                        std::unique_ptr<CQVTMemFile> selection) override;
  bool OpenPresets(const AppRecord& entry, const CString& mask) override;
  void RunScript(const CString& file, const CString& commandLine) override;
  void RunApplicationScript(const CString& file, const CString& commandLine, QVTApp& app, QVTApp* owner) override;
  bool AskArguments(CString& arguments) override;
  void ShowTextFile(const CString& file, const CString& title) override;
  void StartDebugger() override;
  void StopDebugger() override;
  void OpenSettings() override;
  CString OpenMacro(const CString& file, int singleStep) override;
  std::optional<AppRecord> ChooserEntry(int shortcutId) override;
  std::optional<AppRecord> ChooseApplication() override;
  bool RunWindowCommand(int command) override;
  void PostCloseProgram() override;
  void PostChangeMandant() override;

  // The script programs that jobs started and that have not ended yet.
  const RunningScripts& Scripts() const { return scripts_; }
  RunningScripts& Scripts() { return scripts_; }

 private:
  OpenApp& Chooser();
  // The application window with the focus, else the frame's active one; null for none.
  AppWindow* ActiveAppWindow() const;
  // Starts a script of the list with host; errors are shown with the stop icon.
  void StartScript(const CString& file, const CString& commandLine, CallMeBack* host, QVTApp* owner);

  CQVTApp& app_;
  QWidget* frame_;
  std::unique_ptr<OpenApp> chooser_;  // read at its first use
  RunningScripts scripts_;
};
