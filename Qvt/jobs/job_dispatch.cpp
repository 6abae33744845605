// The dispatch of application-list entries by sub-job, the job commands and the
// application object's own jobs.
#include "Qvt/jobs/job_dispatch.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Qvt/jobs/job_host.h"
#include "Qvt/jobs/job_paths.h"
#include "Qvt/jobs/spool_print.h"
#include "Qvt/logon_token.h"
#include "Qvt/qvt_app.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/user_levels.h"
#include "Qvtappl/ui/program_start.h"
#include "Qvtcom/base/text_fields.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/processes/process.h"

namespace {

bool IsDocumentFunctionJob(int subJob) {
  return subJob >= kSubJobFirstDocument && subJob <= kSubJobLastDocument;
}

CString Lower(CString text) {
  // tolower is undefined for negative values, which 1252 letters above 0x7F would be as plain
  // char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The one virtual of JobHost that is not pure; defined out of line, it ties the class's vtable to
// this library.
JobHost::~JobHost() = default;

JobDispatcher::JobDispatcher(CQVTApp& app, JobHost& host, RawPrinterPort& printers,
                             SpoolPrintUi& printUi)
    : app_(app), host_(host), printers_(printers), printUi_(printUi) {}

// Shows the refusal itself, so callers just stop on false and add no message of their own.
bool JobDispatcher::MayRun(const AppRecord& entry) const {
  if (UserMaySee(entry.group.c_str(), std::to_string(entry.level).c_str())) return true;
  ShowErrorDialog((kNoRightText + entry.name).c_str());
  return false;
}

int JobDispatcher::RunJob(const AppRecord& entry) {
  // Checked here as well as in ExecuteJob, because the spool print and the document functions go
  // past ExecuteJob.
  if (!MayRun(entry)) return 1;
  if (entry.subJob == kSubJobSpoolPrint) {
    ShowSpoolPrintFailure(entry, PrintSpoolFileRaw(app_, entry, printers_, printUi_));
  } else if (entry.subJob == kSubJobMacro) {
    PlayMacroJob(entry);
    return 0;
  } else if (IsDocumentFunctionJob(entry.subJob)) {
    // A menu start has no key text and no selection to pass on.
    host_.OpenAppForRecord(entry, CString(), nullptr);
  } else if (!ExecuteJob(&entry)) {
    host_.OpenReportDialog(entry);
  }
  return 1;
}

void JobDispatcher::ShowSpoolPrintFailure(const AppRecord& entry, SpoolPrintResult result) {
  // A print that did not happen is said: the user would otherwise wait at the printer.
  switch (result) {
    case SpoolPrintResult::kNoSpoolFile:
      ShowErrorDialog(("Druckdatei " + entry.program + " kann nicht gelesen werden").c_str());
      break;
    case SpoolPrintResult::kNoPrinter:
      ShowErrorDialog((entry.name + " - Drucker nicht gefunden").c_str());
      break;
    case SpoolPrintResult::kFailed:
      ShowErrorDialog((entry.name + " - Fehler beim Drucken").c_str());
      break;
    default:
      break;  // printed, or the user stopped it
  }
}

bool JobDispatcher::ExecuteJob(const AppRecord* entry) {
  if (entry == nullptr) return false;
  // A refused entry counts as carried out. With false, OnCommand would go on to offer the command
  // to the focused window after the message.
  if (!MayRun(*entry)) return true;
  switch (entry->subJob) {
    case kSubJobHandOver:
      // The result is dropped: a hand-over that stopped halfway has still used up the entry.
      HandOver(*entry);
      return true;
    case kSubJobProgram:
      SpawnProgram(*entry);
      return true;
    case kSubJobScript:
      return RunScriptJob(*entry);
    case kSubJobCommandLine:
      return RunCommandLineJob(*entry);
    case kSubJobTextFile:
      ShowTextJob(*entry);
      return true;
    case kSubJobStartDebug:
      host_.StartDebugger();
      return true;
    case kSubJobStopDebug:
      host_.StopDebugger();
      return true;
    case kSubJobSettings:
      host_.OpenSettings();
      return true;
    case kSubJobChangeMandant:
      host_.PostChangeMandant();
      return true;
    case kSubJobMacro:
      PlayMacroJob(*entry);
      return true;
    case kSubJobPresets:
      host_.OpenPresets(*entry, CString());
      return true;
    default:
      // Reached by sub-jobs without a case above. With job 1 the entry opens as a record
      // maintenance; with another job the false lets RunJob open the report dialog.
      if (entry->job != kJobMaintenance) return false;
      host_.OpenMaintenance(*entry);
      return true;
  }
}

// The steps run in a fixed order: close the applications, write the hand-over, start the next
// program, then queue this one's close. A failure at any step returns before the close is queued,
// so this program keeps running.
bool JobDispatcher::HandOver(const AppRecord& entry) {
  if (!app_.CloseAllApplications()) return false;
  // A hand-over that cannot be made would log the next program on as nobody: the
  // program is not started then. The channel closes here once the program has its copy.
  const HandOverChannel channel = app_.WriteHandOver();
  if (!channel.Valid()) {
    ShowErrorDialog("\xDC" "bergabe des Benutzers kann nicht geschrieben werden");
    return false;
  }
  if (SpawnProgramWith(entry, channel.Descriptor(),
                       {{kHandOverVariable, std::to_string(platform::kHandedDescriptor)}}) == 0) {
    // No program was started to take up the token, so it is withdrawn rather than left behind.
    DropLogonToken(channel.Token());
    return false;
  }
  host_.PostCloseProgram();
  return true;
}

bool JobDispatcher::RunScriptJob(const AppRecord& entry) {
  const std::optional<CString> file = InstallationFile(entry.program);
  if (!file) {
    ShowErrorDialog(("Skript " + entry.program + " liegt nicht im Installationsverzeichnis").c_str());
    return true;
  }
  // The command line begins with the program name as the entry gives it, while the file to load is
  // the checked path.
  host_.RunScript(*file, entry.program + " " + entry.form);
  return true;
}

bool JobDispatcher::RunCommandLineJob(const AppRecord& entry) {
  CString line = entry.program;
  if (!entry.form.empty()) {
    line += " " + entry.form;
  } else {
    CString arguments;
    // Only a cancel ends the job here; confirming with no arguments starts the program alone.
    if (!host_.AskArguments(arguments)) return false;
    if (!arguments.empty()) {
      if (!line.empty()) line += " ";
      line += arguments;
    }
  }
  // The name ends at the first blank, and without one find gives npos and the whole line is taken.
  // "Rep.DX A 1" gives "rep.dx", which is also the name looked up, while the line passed on keeps
  // its case.
  const CString program = Lower(line.substr(0, line.find(' ')));
  // Four characters at least, so a bare ".dx" is not taken for a script.
  if (program.size() >= 4 && program.ends_with(".dx")) {
    const std::optional<CString> file = InstallationFile(program);
    if (!file) {
      ShowErrorDialog(("Skript " + program + " liegt nicht im Installationsverzeichnis").c_str());
      return true;
    }
    host_.RunScript(*file, line);
    return true;
  }
  // Only the program field is filled, with the whole line including its arguments; a start result
  // of 0 means nothing was started.
  AppRecord start;
  start.program = line;
  return SpawnProgram(start) != 0;
}

void JobDispatcher::ShowTextJob(const AppRecord& entry) {
  // The name comes back in upper case with the client filled in: "mandant?.txt" for client 7
  // becomes "MANDANT7.TXT" with the title suffix "- Mandant 7". The check below must therefore see
  // this result and not the entry's own text.
  const TextJobFile text = TextJobFileOf(entry.program, app_.MandantId());
  // The text box can save what it shows: only files of the installation.
  const std::optional<CString> file = InstallationFile(text.file);
  if (!file) {
    ShowErrorDialog(("Datei " + text.file + " liegt nicht im Installationsverzeichnis").c_str());
    return;
  }
  host_.ShowTextFile(*file, entry.name + text.titleSuffix);
}

void JobDispatcher::PlayMacroJob(const AppRecord& entry) {
  // The name is appended to the macro folder, so a separator, a colon or ".." in it could lead to
  // a file elsewhere.
  if (!IsPlainFileName(entry.program)) {
    ShowErrorDialog(("Kann das Makro \"" + entry.program + "\" nicht \xF6" "ffnen").c_str());
    return;
  }
  PlayMacro(CString(QVTMainPath().GetData()) + kMacroFolder + entry.program, 0);
}

void JobDispatcher::PlayMacro(CString file, int singleStep) {
  // A negative position means no extension: "Gruss" becomes "Gruss.MAC", while a name that has one
  // is left alone.
  if (FindExtension(file.c_str()) < 0) file += ".MAC";
  const CString error = host_.OpenMacro(file, singleStep);
  if (!error.empty()) ShowErrorDialog(error.c_str());
}

bool JobDispatcher::RunJobByKey(int key) {
  for (const AppRecord& entry : settingsEntries_) {
    // The settings entries are searched first and win over a chooser entry with the same id. The
    // first match decides: if ExecuteJob answers false for it, the search does not go on.
    if (entry.commandId == key || entry.shortcutId == key) return ExecuteJob(&entry);
  }
  const std::optional<AppRecord> chosen = host_.ChooserEntry(key);
  return chosen ? ExecuteJob(&*chosen) : false;
}

bool JobDispatcher::OnCommand(int command) {
  if (command == kCmdOpenApplication) {
    OnOpenApplication();
    return true;
  }
  const bool job = command >= kCmdFirstJob && command <= kCmdLastJob;
  const bool shortcut = command >= kCmdFirstShortcut && command <= kCmdLastShortcut;
  if (!job && !shortcut) return false;
  // The window is asked only when the key gave false, which covers both no entry found and an
  // entry that was not carried out.
  return RunJobByKey(command) || host_.RunWindowCommand(command);
}

void JobDispatcher::OnOpenApplication() {
  const std::optional<AppRecord> chosen = host_.ChooseApplication();
  // The host is called directly, without ExecuteJob, so the right has to be checked here.
  if (chosen && MayRun(*chosen)) host_.OpenMaintenance(*chosen);
}

void JobDispatcher::SetSettingsEntries(AppRecordList entries, int oldItems) {
  settingsEntries_ = std::move(entries);
  // Numbering goes on after the items already there: with oldItems 3 the first entry gets 703 and
  // the next 704. OnCommand takes job commands only up to 999, so ids beyond that would not reach
  // RunJobByKey.
  int command = kCmdSettingsBase + oldItems;
  for (AppRecord& entry : settingsEntries_) entry.commandId = command++;
}
