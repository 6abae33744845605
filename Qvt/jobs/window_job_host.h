// WindowJobHost: the job host of the window program. It runs the small dialogs itself
// (arguments, text file, settings, chooser), hands the command of a job menu or shortcut to
// the focused application window, posts to the main window, and opens record maintenances
// through the frame's openMaintenance, report dialogs through openReport and macros through
// openMacro (the macro player, Qvt/makro/). Script jobs run in the host's list of running
// scripts with the frame (when it is a call-back frame) as their host; the debugger is the
// script debugger's library, started and stopped through its exports. What belongs to
// subsystems the program does not hold yet (report dialogs and macros while none is set,
// document functions, presets) answers with the error dialog "<what> ist noch nicht
// verfügbar".
//
// Threads: the GUI thread.
#pragma once

#include <functional>
#include <memory>

#include "Qvt/jobs/export.h"
#include "Qvt/jobs/job_host.h"
#include "Qvt/jobs/running_scripts.h"

class CQVTApp;
class OpenApp;
class QWidget;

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
  // Runs a compiled script program with its command line; unset: not available.
  std::function<void(const CString& file, const CString& commandLine)> runScript;

  bool OpenMaintenance(const AppRecord& entry) override;
  bool OpenReportDialog(const AppRecord& entry) override;
  bool OpenForDocumentFunction(const AppRecord& entry, int function) override;
  bool OpenPresets(const AppRecord& entry) override;
  void RunScript(const CString& file, const CString& commandLine) override;
  bool AskArguments(CString& arguments) override;
  void ShowTextFile(const CString& file, const CString& title) override;
  void StartDebugger() override;
  void StopDebugger() override;
  void OpenSettings() override;
  CString OpenMacro(const CString& file, int singleStep) override;
  std::optional<AppRecord> ChooserEntry(int shortcutId) override;
  std::optional<AppRecord> ChooseApplication() override;
  bool RunWindowCommand(int command) override;
  void PostMainWindowMessage(std::uint32_t message) override;

  // The script programs that jobs started and that have not ended yet.
  const RunningScripts& Scripts() const { return scripts_; }

 private:
  OpenApp& Chooser();

  CQVTApp& app_;
  QWidget* frame_;
  std::unique_ptr<OpenApp> chooser_;  // read at its first use
  RunningScripts scripts_;
};
