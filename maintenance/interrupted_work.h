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

enum class Interrupted {
  kNone,             // no mark: nothing was interrupted
  kRunning,          // another maintenance runs now
  kDone,             // a killed step was finished or rolled back
  kCopierDue,        // the update's copier must run again (GetReload names it)
  kSecondPhaseDue,   // the update's second phase must run (again)
};

// At a start of the maintenance (the installation's paths set up as far as they go):
// finishes or rolls back what a killed maintenance left, saying so through ReportError.
QVTSERV_API Interrupted FinishInterruptedWork();

}  // namespace qvtserv
