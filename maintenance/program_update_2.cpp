// Program_Update_2: after the copier has put the new files in place, every table of
// every client folder is compared with its new definition; a table whose record layout
// or keys changed is written to "REORG.TMP" (its files removed) and read back into the
// new layout through symbol files of its old fields. Then the lock is released and the
// after-update program started; the host waits for its end.
//
// Between export and import "REORG.TMP" is the only copy of the table. A failed import
// therefore stops the whole check: no later table may overwrite that file, the lock
// stays held so nobody works on the half-built table, and the user is told. A work file
// found before an export (left by such a stop) stops the check the same way. Each rebuild
// is noted in the maintenance's mark with its symbol files (interrupted_work.h): after a
// kill the next start reads the work file into the table and runs the check again.
#include "Qvtappl/program/main_window.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/script_file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "maintenance/after_update.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "maintenance/table_rebuild.h"
#include "maintenance/update_log.h"
#include "maintenance/update_progress.h"
#include "platform/base/hook_registry.h"
#include "platform/text/case_map.h"

namespace qvtserv {
namespace {

constexpr std::size_t kClientFolderMinLength = 8;  // "Mandant" and one more character
constexpr std::size_t kRecordFileNameLength = 12;  // "QVT1AA00.REL"
constexpr int kFileNotFound = 2;
constexpr const char* kTablesStep = "UPDATE TABLES";

struct UpdateProgressHook {
  using Value = UpdateProgressView*;
  static constexpr char kName[] = "qvtserv.update_progress";
};

UpdateProgressView* ProgressView() { return platform::ProgramHooks().Get<UpdateProgressHook>(); }

void ShowStep(const char* stepUtf8, const std::string& table) {
  if (UpdateProgressView* view = ProgressView()) {
    view->ShowField(kUpdateStepField, Text1252(stepUtf8).GetData());
    view->ShowField(kUpdateTableField, table);
  }
}

void Log(const SString& text) { AppendUpdateLog(text.GetData()); }

std::vector<std::string> Lines(const SString& text) {
  std::vector<std::string> lines;
  const std::string all = text.Len() > 0 ? text.GetData() : "";
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find("\r\n", start);
    if (end == std::string::npos) end = all.size();
    if (end > start) lines.push_back(all.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string FirstTwoUpper(const std::string& name) {
  std::string two = name.substr(0, 2);
  platform::UpperInPlace1252(two.data(), two.size());
  return two;
}

// The table to rebuild for the short name, or empty when it fits its new definition.
std::string CheckTable(const std::string& shortName) {
  ShowStep("Prüfen Datei", shortName);
  Log(sformat("Check %s,", shortName.c_str()));
  QVTFile definition;
  definition.DBDOpen((QVTFormPath() + SString(shortName.c_str()) + SString(".DB")).GetData());
  const std::int32_t fileType = definition.Definition().FileType();
  QVTFile table;
  table.ReorgOpen(shortName.substr(0, 2).c_str());
  std::string extended;
  if (definition.Definition().IsExtendedFile()) extended = std::string(definition.Definition().ExFileName().GetData()).substr(0, 2);
  const bool differ = table.DBDCompare(definition);
  table.Close();
  std::string result;
  if (differ) result = FirstTwoUpper(!extended.empty() && (fileType & 7) == 3 ? extended : shortName);
  Log(SString(result.empty() ? "not changed\n" : "hold\n"));
  return result;
}

struct SymbolFiles {
  std::string table;
  std::string extended;  // empty without an extended table
  std::string text;      // empty unless the extended table has text records
};

void WriteSymbolFileOf(QVTFile& table, const std::string& file, int recordType) {
  SString path(file.c_str());
  table.WriteSymbolFile(path, recordType);
}

SymbolFiles WriteSymbolFiles(const std::string& shortName) {
  SymbolFiles files;
  files.table = shortName + "$.sym";
  Log(sformat("write symbolfile %s, ", files.table.c_str()));
  QVTFile table;
  table.ReorgOpen(shortName.c_str());
  WriteSymbolFileOf(table, files.table, 0);
  const bool hasExtended = table.Definition().IsExtendedFile();
  const std::string extendedName = hasExtended ? FirstTwoUpper(table.Definition().ExFileName().GetData()) : "";
  table.Close();
  Log(SString("done\n"));
  if (!hasExtended) return files;
  files.extended = extendedName + "$.sym";
  Log(sformat("write symbolfile %s, ", files.extended.c_str()));
  QVTFile extended;
  extended.ReorgOpen(extendedName.c_str());
  WriteSymbolFileOf(extended, files.extended, 0);
  if (extended.Buffer().RecTypeCount() > 1) {
    files.text = extendedName + "1$.sym";
    Log(sformat("write symbolfile %s, ", files.text.c_str()));
    WriteSymbolFileOf(extended, files.text, 1);
  }
  extended.Close();
  Log(SString("done\n"));
  return files;
}

DVStrArg Arg(const std::string& text) { return SString(text.c_str()).Release(); }

void ReportLeftWorkFile() {
  const SString text =
      sformat("Programmupdate angehalten: die Arbeitsdatei %s einer fr\xFCheren Reorganisation ist noch "
              "vorhanden und kann die einzige Kopie einer Tabelle sein. Die Installation bleibt gesperrt.",
              kReorgWorkFile);
  Log(sformat("Error : %s\n", text.GetData()));
  ReportError(text.GetData());
}

enum class Rebuilt { kDone, kExportFailed, kStopped, kLeftWorkFile };

void DeleteWorkFiles(const SymbolFiles& symbols) {
  FileDelete(kReorgWorkFile);
  FileDelete(symbols.table.c_str());
  if (!symbols.extended.empty()) FileDelete(symbols.extended.c_str());
  if (!symbols.text.empty()) FileDelete(symbols.text.c_str());
}

// The import half of a rebuild: the work file into the table's new layout.
int ImportWorkFile(const std::string& shortName, const SymbolFiles& symbols) {
  ClearDBMap();
  SetReorganisationRunning(true);
  const int imported = RivoInEx(Arg(shortName), Arg(kReorgWorkFile), Arg(symbols.table), Arg(symbols.extended),
                                Arg(symbols.text), 0, 0, 0);
  SetReorganisationRunning(false);
  return imported;
}

// Rebuilds the table; kStopped when its records are left in "REORG.TMP" alone.
Rebuilt RebuildTable(const std::string& client, const std::string& shortName) {
  SetReorganisationRunning(true);
  ClearDBMap();
  if (FileExistsEx(kReorgWorkFile) != 0) {
    SetReorganisationRunning(false);
    ReportLeftWorkFile();
    return Rebuilt::kLeftWorkFile;
  }
  const SymbolFiles symbols = WriteSymbolFiles(shortName);
  NoteWork(TableRebuildStep(client, shortName, symbols.table, symbols.extended, symbols.text));
  Log(sformat("Start REORG for %s, ", shortName.c_str()));
  ShowStep("Reorg Phase 1", shortName);
  ClearDBMap();
  if (RivoOut(Arg(shortName), Arg(kReorgWorkFile), 1) != 0) {
    // The export removes the table only after a complete run: the table is whole.
    FileDelete(kReorgWorkFile);
    NoteWork(kTablesStep);
    SetReorganisationRunning(false);
    Log(SString("failed\n"));
    return Rebuilt::kExportFailed;
  }
  Log(SString("done\n"));
  ShowStep("Reorg Phase 2", shortName);
  Log(sformat("Start RIVOIN for %s, ", shortName.c_str()));
  ShowStep("Reorg Phase 3", shortName);
  const int imported = ImportWorkFile(shortName, symbols);
  if (imported != 0) {
    Log(SString("failed\n"));
    return Rebuilt::kStopped;
  }
  Log(SString("done\n"));
  DeleteWorkFiles(symbols);
  NoteWork(kTablesStep);
  ClearDBMap();
  return Rebuilt::kDone;
}

void ReportStop(const std::string& client, const std::string& shortName) {
  const SString text =
      sformat("Programmupdate angehalten: die Tabelle %s in %s konnte nicht neu aufgebaut werden. "
              "Ihre S\xE4tze stehen allein in %s; die Installation bleibt gesperrt.",
              shortName.c_str(), client.c_str(), kReorgWorkFile);
  Log(sformat("Error : %s\n", text.GetData()));
  ReportError(text.GetData());
}

// Checks and rebuilds the tables of one client folder; false when the check must stop.
bool UpdateClientFolder(const std::string& client) {
  SetQVTDataPath(Arg(client));
  SString names;
  GetDir(&names, Arg(client + "\\"), Arg("*.rel"));
  for (const std::string& file : Lines(names)) {
    if (file.size() != kRecordFileNameLength) continue;
    const std::string shortName = file.substr(4, 2);
    std::string rebuild;
    try {
      rebuild = CheckTable(shortName);
    } catch (const QVTError& error) {
      if (error.ErrNo() != kFileNotFound) ErrorExit(error);
      Log(sformat("%s\n", error.ErrorText().GetData()));
      continue;
    }
    if (rebuild.empty()) continue;
    try {
      const Rebuilt rebuilt = RebuildTable(client, rebuild);
      if (rebuilt == Rebuilt::kStopped) ReportStop(client, rebuild);
      if (rebuilt == Rebuilt::kStopped || rebuilt == Rebuilt::kLeftWorkFile) return false;
    } catch (const QVTError& error) {
      ErrorExit(error);
    }
  }
  return true;
}

}  // namespace

// A stand-in for an empty name in a mark line.
constexpr const char* kNoName = "-";

std::string TableRebuildStep(const std::string& client, const std::string& table, const std::string& tableSymbols,
                             const std::string& extendedSymbols, const std::string& textSymbols) {
  const auto word = [](const std::string& name) { return name.empty() ? std::string(kNoName) : name; };
  return std::string(kTablesStep) + " " + client + " " + table + " " + word(tableSymbols) + " " +
         word(extendedSymbols) + " " + word(textSymbols);
}

void FinishTableRebuild(const std::vector<std::string>& step) {
  if (step.size() < 5) return;
  const auto name = [](const std::string& word) { return word == kNoName ? std::string() : word; };
  SetQVTDataPath(Arg(step[0]));
  ClearDBMap();
  // Without the work file the export had not ended: the table is whole, and the check
  // rebuilds it again.
  if (FileExistsEx(kReorgWorkFile) == 0) return;
  const SymbolFiles symbols{name(step[2]), name(step[3]), name(step[4])};
  RemoveTableFiles(step[1]);
  if (ImportWorkFile(step[1], symbols) != 0) {
    throw QVTError(sformat("Die Tabelle %s in %s konnte nicht aus %s eingelesen werden; die Installation bleibt "
                           "gesperrt.",
                           step[1].c_str(), step[0].c_str(), kReorgWorkFile)
                       .GetData());
  }
  DeleteWorkFiles(symbols);
  Log(sformat("RIVOIN for %s finished after an interruption\n", step[1].c_str()));
}

UpdateProgressView::~UpdateProgressView() = default;

UpdateProgressView* SetUpdateProgressView(UpdateProgressView* view) {
  return platform::ProgramHooks().Install<UpdateProgressHook>(view);
}

}  // namespace qvtserv

int Program_Update_2() {
  using namespace qvtserv;
  if (FileExistsEx(kReorgWorkFile) != 0) {  // left by a stopped rebuild: read it in first
    ReportLeftWorkFile();
    return 0;
  }
  if (UpdateProgressView* view = ProgressView()) view->Open();
  SString clients;
  GetSubDir(&clients, Arg(""), Arg("Mandant*.*"));
  bool whole = true;
  for (const std::string& client : Lines(clients)) {
    if (client.size() < kClientFolderMinLength) continue;
    if (!UpdateClientFolder(client)) {
      whole = false;
      break;
    }
  }
  if (UpdateProgressView* view = ProgressView()) view->Close();
  if (!whole) return 0;  // the lock stays: the stopped table must be read in first
  NoteWorkDone();
  ProgramUnlock(true);
  ClearWork();
  StartAfterUpdateProgram(GetQVTMainWnd());
  return 0;
}
