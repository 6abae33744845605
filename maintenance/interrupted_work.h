// The mark of the maintenance step that runs ("WARTUNG.LCK" in the main folder), and what
// a start of the maintenance does with a mark a killed run left: it finishes the step or
// rolls it back, and says which it did.
//
// Marks, one line each: "REORG <table>" (FileReorg), "INDEX <table>" (IndexReorg),
// "UPDATE" (the first phase of a program update, staging), "UPDATE COPY <reload command>"
// (handed to the copier), "UPDATE TABLES" and "UPDATE TABLES <client folder> <table>"
// (the second phase, and the table it is rebuilding); any of them with " FERTIG" once only
// the lock is left to release. A mark is taken before the lock, so a kill at any point
// after the lock's renames leaves one.
#pragma once

#include <string>
#include <vector>

#include "maintenance/export.h"

namespace qvtserv {

inline constexpr const char* kWorkMarkFile = "WARTUNG.LCK";

// Takes the process's mark with the line; false when another live maintenance holds it
// (then nothing is marked).
QVTSERV_API bool MarkWork(const std::string& line);
// The step reached, for the mark this process holds.
QVTSERV_API void NoteWork(const std::string& line);
// The work is done but for releasing the lock: the mark says so, and a kill now leaves
// only the lock to release.
QVTSERV_API void NoteWorkDone();
// The work is done: the mark is deleted.
QVTSERV_API void ClearWork();
// The work goes on in another process (the copier, the second phase): the mark stays.
QVTSERV_API void LeaveWork();

// A mark's line as read back: the step and what it names. Only a plain table short name
// (letters and digits, at most 8) and plain names of the main folder (a client folder
// "Mandant...", symbol files) are taken, since the finish deletes and reads in the table
// it names; any other line is a damaged mark.
struct WorkMark {
  enum class Step { kNone, kReorg, kIndex, kUpdate, kUpdateCopy, kUpdateTables, kDamaged };
  Step step = Step::kNone;
  bool done = false;       // " FERTIG": only the lock is left to release
  std::string table;       // kReorg, kIndex, kUpdateTables (may be empty there)
  // kUpdateTables with a table: client folder, table, its three symbol files ("-": none).
  std::vector<std::string> tableStep;
  std::string reload;      // kUpdateCopy: the copier's command line (may be empty)
};
QVTSERV_API WorkMark ParseWorkMark(const std::string& line);

enum class Interrupted {
  kNone,             // no mark: nothing was interrupted
  kRunning,          // another maintenance runs now
  kDone,             // a killed step was finished or rolled back
  kCopierDue,        // the update's copier must run again (GetReload names it)
  kSecondPhaseDue,   // the update's second phase must run (again)
  kUpdateDue,        // an update handed on to its copier or second phase, left to them
};

// At a start of the maintenance (the installation's paths set up as far as they go):
// finishes or rolls back what a killed maintenance left, saying so through ReportError.
// Without `updates` an update that had been handed on (to the copier or the second
// phase) is left as it is, its mark kept, and kUpdateDue answered.
QVTSERV_API Interrupted FinishInterruptedWork(bool updates = true);

}  // namespace qvtserv

// Answers of FinishInterruptedWorkAtStart.
inline constexpr int kStartNothingInterrupted = 0;  // no mark: nothing to finish
inline constexpr int kStartWorkFinished = 1;        // finished or rolled back: start again
inline constexpr int kStartMaintenanceRuns = 2;     // another maintenance runs now
inline constexpr int kStartUpdateDue = 3;           // an update waits for the Service program

extern "C" {
// For a program that finds the installation out of service at its start (the runtime
// program loads this library by name then): does what a start of the maintenance does
// with a killed reorganisation, index rebuild or update still staging, with the same
// messages, and leaves an update that was handed on to the Service program.
QVTSERV_API int FinishInterruptedWorkAtStart();
}
