// JobDispatcher: everything a user or a script starts is an entry of the application list,
// and the dispatcher runs it by its sub-job: programs (3 hands the user over and ends this
// program, 4 starts one beside it), script programs (5) and command lines (6), the raw
// print of a spool file (8), a text file (9), the debugger (13, 14), the settings (15),
// the change of client firm (17), a keyboard macro (18), presets (19), an application on
// a document function (250-299); any other sub-job opens a record maintenance (job 1) or,
// through RunJob, the application's report dialog.
//
// An entry runs only when the user's level in the entry's group allows it, whichever way
// it came. Programs start from an argument vector, never through a shell, and a command
// line over 1023 characters is refused. Files that jobs show, print, delete or run stay
// inside the installation (job_paths.h). A raw print that does not happen (no file, no
// printer, a refused write) is shown to the user.
//
// Threads: the GUI thread.
#pragma once

#include <cstdint>

#include "Qvt/jobs/app_commands.h"
#include "Qvt/jobs/export.h"
#include "Qvt/jobs/spool_print.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/tools/tools_string.h"

class CQVTApp;
class JobHost;

// Sub-jobs.
inline constexpr int kSubJobHandOver = 3;
inline constexpr int kSubJobProgram = 4;
inline constexpr int kSubJobScript = 5;
inline constexpr int kSubJobCommandLine = 6;
inline constexpr int kSubJobSpoolPrint = 8;
inline constexpr int kSubJobTextFile = 9;
inline constexpr int kSubJobStartDebug = 13;
inline constexpr int kSubJobStopDebug = 14;
inline constexpr int kSubJobSettings = 15;
inline constexpr int kSubJobChangeMandant = 17;
inline constexpr int kSubJobMacro = 18;
inline constexpr int kSubJobPresets = 19;
inline constexpr int kSubJobFirstDocument = 250;
inline constexpr int kSubJobLastDocument = 299;
inline constexpr int kJobMaintenance = 1;
inline constexpr int kJobSettings = 5;

// Commands of the dispatch.
// kCmdOpenApplication (32771) is in Qvt/jobs/app_commands.h with the main menu's other commands.
inline constexpr int kCmdFirstJob = 500;
inline constexpr int kCmdLastJob = 999;
inline constexpr int kCmdSettingsBase = 700;
// The whole range the accelerator table generates (Ctrl+A 34321 to Ctrl+Alt+Shift+F13
// 35916): a narrower range would drop shortcuts such as Ctrl+A that the table hands on.
inline constexpr int kCmdFirstShortcut = 34321;
inline constexpr int kCmdLastShortcut = 35916;

// The folder of the keyboard macros under the main folder.
inline constexpr const char* kMacroFolder = "Makros\\";
// The text shown for an entry the user's level does not allow.
inline constexpr const char* kNoRightText = "Keine Berechtigung f\xFCr ";

class QVT_JOBS_API JobDispatcher {
 public:
  JobDispatcher(CQVTApp& app, JobHost& host, RawPrinterPort& printers, SpoolPrintUi& printUi);

  // Runs the entry: 0 after a macro (18), else 1. Sub-jobs 8 and 250-299 run only here; a
  // sub-job the application object does not carry out opens the report dialog.
  int RunJob(const AppRecord& entry);
  // Carries the entry out when the application object does: true then (for sub-jobs 3 to
  // 19 and job 1 whatever the outcome), false for none or a sub-job it leaves to others.
  // Sub-job 6 answers false when the arguments dialog was cancelled or the command line
  // could not be started.
  bool ExecuteJob(const AppRecord* entry);
  // The settings-menu entry whose command id or shortcut id is key, else the chooser's
  // entry with that shortcut id, executed; false when there is none.
  bool RunJobByKey(int key);
  // Commands 500-999 and 34321-35916: by key, else the focused application window; 32771
  // the chooser. False for any other command and when nothing took it.
  bool OnCommand(int command);
  // The chooser; the chosen entry opens as a record maintenance whatever its sub-job.
  void OnOpenApplication();

  // Plays a macro file (".MAC" added when it has no extension); the player's error text
  // is shown.
  void PlayMacro(CString file, int singleStep);

  // The settings-menu entries (job 5): commands from 700 + oldItems on are given them in
  // order and stored as their command ids.
  void SetSettingsEntries(AppRecordList entries, int oldItems = 0);
  const AppRecordList& SettingsEntries() const { return settingsEntries_; }

 private:
  bool MayRun(const AppRecord& entry) const;
  bool HandOver(const AppRecord& entry);
  bool RunScriptJob(const AppRecord& entry);
  bool RunCommandLineJob(const AppRecord& entry);
  void ShowTextJob(const AppRecord& entry);
  void PlayMacroJob(const AppRecord& entry);
  void ShowSpoolPrintFailure(const AppRecord& entry, SpoolPrintResult result);

  CQVTApp& app_;
  JobHost& host_;
  RawPrinterPort& printers_;
  SpoolPrintUi& printUi_;
  AppRecordList settingsEntries_;
};
