// JobHost: what the job dispatch needs of the rest of the runtime program, as a seam: the
// running applications and their windows (record maintenance, report dialog, presets),
// the script run time, the small dialogs, the debugger, the settings and the macro
// player. The window program installs its own; tests record the calls. Texts are 1252.
//
// Threads: the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Qvt/jobs/export.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtappl/tools/tools_string.h"

class QVTApp;

class QVT_JOBS_API JobHost {
 public:
  virtual ~JobHost();

  // Opens a record maintenance for the entry in an application window with its worker and
  // starts it; false when none opened (the reason was shown, or there is no file name).
  virtual bool OpenMaintenance(const AppRecord& entry) = 0;
  // Opens the entry's report dialog; false when none opened.
  virtual bool OpenReportDialog(const AppRecord& entry) = 0;
  // Opens the entry's application for its script job (CQVTApp::OpenAppForRecord): the
  // key text in its mask's "TempString", the selection data as its filters, for sub-jobs
  // 250-299 the document function (sub-job - 250) with its parameters, then the entry's
  // script job with the application as owner. False when it did not open (a missing
  // document function beeps and is shown, and the window closes again).
  virtual bool OpenAppForRecord(const AppRecord& entry, const CString& keyText,
                                std::unique_ptr<CQVTMemFile> selection) = 0;
  // The preset entry of application `mask` for the entry (CQVTApp::OpenVerw); an empty
  // mask names the application the focused application window shows. False without one.
  virtual bool OpenPresets(const AppRecord& entry, const CString& mask) = 0;
  // Runs "MacMain" of the compiled script program `file` with the main frame as its host,
  // after the command line became the scripts' arguments; errors are shown (stop icon).
  virtual void RunScript(const CString& file, const CString& commandLine) = 0;
  // An application's script job (QVTApp::StartMacroJob): the program `file` runs with
  // `app` as its host, and owner (may be null) is the application whose window closes
  // when the script window does. Errors are shown (stop icon).
  virtual void RunApplicationScript(const CString& file, const CString& commandLine, QVTApp& app,
                                    QVTApp* owner) = 0;
  // The command-line dialog: false when cancelled, else the arguments typed.
  virtual bool AskArguments(CString& arguments) = 0;
  // The text box showing (and letting the user save) the file, with the title.
  virtual void ShowTextFile(const CString& file, const CString& title) = 0;
  virtual void StartDebugger() = 0;
  virtual void StopDebugger() = 0;
  // The settings of the user and the computer.
  virtual void OpenSettings() = 0;
  // The macro player's open: an error text, empty when it plays.
  virtual CString OpenMacro(const CString& file, int singleStep) = 0;
  // The chooser's entry with that shortcut id.
  virtual std::optional<AppRecord> ChooserEntry(int shortcutId) = 0;
  // The chooser run modally: the chosen entry, nullopt when cancelled.
  virtual std::optional<AppRecord> ChooseApplication() = 0;
  // The focused application window (else the active one, whose jobs the menus show) runs
  // its menu job for the command (menu group by the command's hundreds) or its entry for
  // the shortcut; false without such a window.
  virtual bool RunWindowCommand(int command) = 0;
  // Queue for the main window the program's close once no application refuses it, and
  // the change of the client firm.
  virtual void PostCloseProgram() = 0;
  virtual void PostChangeMandant() = 0;
};
