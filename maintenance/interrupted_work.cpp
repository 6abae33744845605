// The maintenance's mark and the start-up that finishes or rolls back a killed step.
//
// A reorganisation's work file "REORG.TMP" takes its name only once it is whole (the Rivo
// output is a file replacement), so its presence tells the two halves apart: without it
// the export had not ended and the table is as it was (rolled back: the lock goes); with
// it the table's records are all in the work file, and the table is emptied and read in
// again from it (finished). An index rebuild is begun anew. A program update killed while
// staging is rolled back (the staged list deleted, the lock released); one killed after
// staging goes on where it was: the copier runs again, or the second phase, which first
// reads in the table whose rebuild was cut off.
#include "maintenance/interrupted_work.h"

#include <sstream>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "Qvtdb/tables/qvtfile.h"
#include "maintenance/qvtserv.h"
#include "maintenance/rivo_in.h"
#include "maintenance/serv_state.h"
#include "maintenance/table_rebuild.h"
#include "maintenance/update_list.h"
#include "maintenance/update_log.h"
#include "platform/files/file_operations.h"
#include "platform/files/live_mark.h"
#include "platform/files/replace_file.h"

namespace qvtserv {
namespace {

constexpr const char* kDoneStep = "FERTIG";
constexpr const char* kInServiceFile = "QVTCONF";  // there while the installation is in service

platform::LiveMark& Mark() {
  static platform::LiveMark mark;
  return mark;
}

std::string MarkPath() { return std::string((QVTMainPath() + SString(kWorkMarkFile)).GetData()); }

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void Say(const std::string& utf8) { ReportError(Text1252(utf8.c_str()).GetData()); }

void FinishReorganisation(const std::string& table) {
  if (FileExistsEx(kReorgWorkFile) == 0) {
    platform::DeleteLeftoversOfDeadReplacements(".");
    Say("Die abgebrochene Reorganisation der Tabelle " + table +
        " wurde zurückgenommen; die Tabelle ist unverändert.");
  } else {
    SetReorganisationRunning(true);
    ClearDBMap();
    RemoveTableFiles(table);
    ClearDBMap();
    const int imported = ImportIntoEmptiedTables(SString(table.c_str()), SString(kReorgWorkFile));
    SetReorganisationRunning(false);
    if (imported != 0) {
      Say("Die abgebrochene Reorganisation der Tabelle " + table +
          " konnte nicht zu Ende geführt werden; ihre Sätze stehen in " + kReorgWorkFile + ".");
    } else {
      FileDelete(kReorgWorkFile);
      Say("Die abgebrochene Reorganisation der Tabelle " + table + " wurde zu Ende geführt.");
    }
  }
  ProgramUnlock(false);
}

void FinishIndexRebuild(const std::string& table) {
  const bool rebuilt = RebuildIndexUnlocked(SString(table.c_str()));
  Say("Der abgebrochene Neuaufbau des Index der Tabelle " + table +
      (rebuilt ? " wurde zu Ende geführt." : " konnte nicht zu Ende geführt werden."));
  ProgramUnlock(false);
}

void RollBackUpdate() {
  (void)platform::DeleteFile(kCopyListFile);
  platform::DeleteLeftoversOfDeadReplacements(kUpdateFolder);
  ProgramUnlock(true);
  AppendUpdateLog("Update abgebrochen, zurueckgenommen\n");
  Say("Das abgebrochene Programmupdate wurde zurückgenommen; die alten Programmdateien bleiben.");
}

}  // namespace

void RemoveTableFiles(const std::string& table) {
  SString extended;
  try {
    QVTFile main;
    main.ReorgOpen(table.c_str());
    if (main.Definition().IsExtendedFile()) extended = main.Definition().ExFileName().Left(2);
    main.RemoveFile();
  } catch (const QVTError&) {  // no files left to delete
  }
  if (extended.Empty()) return;
  try {
    QVTFile positions;
    positions.ReorgOpen(extended.GetData());
    positions.RemoveFile();
  } catch (const QVTError&) {
  }
}

namespace {

bool PlainName(const std::string& name, std::size_t longest) {
  if (name.empty() || name.size() > longest) return false;
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// A file or folder name of the main folder: no path, no control character.
bool PlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

WorkMark ParseWorkMark(const std::string& line) {
  using Step = WorkMark::Step;
  WorkMark mark;
  std::vector<std::string> words = Words(line);
  if (words.empty()) return mark;
  if (words.size() > 1 && words.back() == kDoneStep) {
    mark.done = true;
    words.pop_back();
  }
  const std::string& what = words[0];
  constexpr std::size_t kLongestTable = 8;
  if ((what == "REORG" || what == "INDEX") && words.size() == 2 && PlainName(words[1], kLongestTable)) {
    mark.step = what == "REORG" ? Step::kReorg : Step::kIndex;
    mark.table = words[1];
  } else if (what == "UPDATE" && words.size() == 1) {
    mark.step = Step::kUpdate;
  } else if (what == "UPDATE" && words[1] == "COPY") {
    mark.step = Step::kUpdateCopy;
    // The copier's command line, as the first phase wrote it: the rest of the line.
    const std::size_t command = line.find("COPY") + 5;
    mark.reload = command < line.size() ? line.substr(command) : std::string();
    if (mark.done && mark.reload.size() >= 7) mark.reload.resize(mark.reload.size() - 7);
    while (!mark.reload.empty() && (mark.reload.back() == ' ' || mark.reload.back() == '\n')) mark.reload.pop_back();
  } else if (what == "UPDATE" && words[1] == "TABLES" && words.size() == 2) {
    mark.step = Step::kUpdateTables;
  } else if (what == "UPDATE" && words[1] == "TABLES" && words.size() == 7 &&
             words[2].rfind("Mandant", 0) == 0 && PlainFileName(words[2]) && PlainName(words[3], kLongestTable) &&
             PlainFileName(words[4]) && PlainFileName(words[5]) && PlainFileName(words[6])) {
    // The client folder, the table and its three symbol files ("-": none).
    mark.step = Step::kUpdateTables;
    mark.table = words[3];
    mark.tableStep.assign(words.begin() + 2, words.end());
  } else {
    mark.step = Step::kDamaged;
  }
  return mark;
}

bool MarkWork(const std::string& line) {
  if (Mark().Take(MarkPath(), line + "\n").ok()) return true;
  Say("Eine andere Wartung oder ein Programmupdate läuft noch (" + std::string(kWorkMarkFile) + ").");
  return false;
}

void NoteWork(const std::string& line) {
  if (Mark().taken()) (void)Mark().Note(line + "\n");
}

void NoteWorkDone() {
  if (!Mark().taken()) return;
  std::string line;
  (void)platform::ReadMark(MarkPath(), &line);
  NoteWork(line + " " + kDoneStep);
}

void ClearWork() { (void)Mark().Clear(); }

void LeaveWork() { Mark().Leave(); }

Interrupted FinishInterruptedWork(bool updates) {
  std::string line;
  switch (platform::ReadMark(MarkPath(), &line)) {
    case platform::MarkState::kNone:
      return Interrupted::kNone;
    case platform::MarkState::kLive:
      return Mark().taken() ? Interrupted::kNone : Interrupted::kRunning;
    case platform::MarkState::kLeft:
      break;
  }
  if (!Mark().Take(MarkPath(), line + "\n").ok()) return Interrupted::kRunning;
  const WorkMark mark = ParseWorkMark(line);
  if (mark.step == WorkMark::Step::kNone) {  // done; its maker died before deleting the mark
    ClearWork();
    return Interrupted::kNone;
  }
  if (mark.step == WorkMark::Step::kDamaged) {
    Say("Die Marke " + std::string(kWorkMarkFile) +
        " im Hauptordner ist beschädigt; die unterbrochene Wartung wird nicht angerührt.");
    LeaveWork();
    return Interrupted::kDone;
  }
  using Step = WorkMark::Step;
  const bool update = mark.step == Step::kUpdate || mark.step == Step::kUpdateCopy || mark.step == Step::kUpdateTables;
  try {
    if (mark.done) {  // killed while releasing the lock
      ProgramUnlock(update);
      Say(std::string(update ? "Das abgebrochene Programmupdate" : "Die abgebrochene Wartung") +
          " war fertig; die Sperre ist aufgehoben.");
    } else if (FileExistsEx((QVTMainPath() + SString(kInServiceFile)).GetData()) != 0 &&
               mark.step != Step::kUpdateTables) {
      // Killed before its lock was taken: nothing was changed. (The second phase locks
      // by itself when it finds the installation open.)
      ClearWork();
      return Interrupted::kNone;
    } else if (mark.step == Step::kReorg) {
      FinishReorganisation(mark.table);
    } else if (mark.step == Step::kIndex) {
      FinishIndexRebuild(mark.table);
    } else if (mark.step == Step::kUpdate) {
      RollBackUpdate();
    } else if (!updates) {
      LeaveWork();
      return Interrupted::kUpdateDue;
    } else if (mark.step == Step::kUpdateCopy) {
      SetReload(mark.reload.empty() ? kCopierProgram : mark.reload.c_str());
      Say("Das abgebrochene Programmupdate wird fortgesetzt: die Dateien werden eingesetzt.");
      LeaveWork();
      return Interrupted::kCopierDue;
    } else {  // Step::kUpdateTables
      if (!mark.table.empty()) {
        FinishTableRebuild(mark.tableStep);
        Say("Das abgebrochene Programmupdate hat die Tabelle " + mark.table + " zu Ende eingelesen.");
      }
      NoteWork("UPDATE TABLES");
      LeaveWork();
      return Interrupted::kSecondPhaseDue;
    }
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
    LeaveWork();
    return Interrupted::kDone;
  }
  ClearWork();
  return Interrupted::kDone;
}

}  // namespace qvtserv

int FinishInterruptedWorkAtStart() {
  try {
    InitQVTPathes();
  } catch (const QVTError&) {
    // Locked: the paths are set all the same.
  }
  try {
    switch (qvtserv::FinishInterruptedWork(false)) {
      case qvtserv::Interrupted::kNone:
        return kStartNothingInterrupted;
      case qvtserv::Interrupted::kRunning:
        return kStartMaintenanceRuns;
      case qvtserv::Interrupted::kUpdateDue:
      case qvtserv::Interrupted::kCopierDue:
      case qvtserv::Interrupted::kSecondPhaseDue:
        return kStartUpdateDue;
      case qvtserv::Interrupted::kDone:
        break;
    }
  } catch (const QVTError& error) {
    qvtserv::ReportError(error.ErrorText().GetData());
  }
  return kStartWorkFinished;
}
