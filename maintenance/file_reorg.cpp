// FileReorg: under the maintenance lock the table is written to "REORG.TMP" with its
// files removed, then read back into new files, which compacts the record file and
// rebuilds the indexes. The work file is the only copy of the table between the two
// halves: it is deleted only after a successful import, and a work file found at the
// start (left by a failed import) stops the run untouched, naming the file. The import
// runs as one transaction: its tables are new, and nobody else works while the lock is
// held, so nothing is gained by ending a transaction after every record; their keys are
// loaded into the index at the end (ImportIntoEmptiedTables). The run is marked from
// before its lock to after it (interrupted_work.h): a killed run is finished or rolled
// back by the next start of the maintenance.
#include <string>

#include "Qvtdb/files/file_functions.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/qvtserv.h"
#include "maintenance/rivo_in.h"
#include "maintenance/serv_state.h"

int FileReorg(DVStrArg tableArg) {
  using namespace qvtserv;
  const SString table = SString::Adopt(tableArg);
  // A work file found now is another run's: the mark must not claim it for this table.
  if (FileExistsEx(kReorgWorkFile) != 0) {
    ReportError(sformat("Die Arbeitsdatei %s einer fr\xFCheren Reorganisation ist noch "
                        "vorhanden. Sie kann die einzige Kopie einer Tabelle sein: "
                        "erst einlesen oder entfernen.",
                        kReorgWorkFile)
                    .GetData());
    return kFileReorgFailed;
  }
  if (!MarkWork(std::string("REORG ") + table.GetData())) return kFileReorgLockRefused;
  if (ProgramLock(false) != 0) {
    ClearWork();
    return kFileReorgLockRefused;
  }
  SetReorganisationRunning(true);
  const int exported = RivoOut(SString(table).Release(), SString(kReorgWorkFile).Release(), 1);
  int imported = 1;
  if (exported == 0) {
    imported = ImportIntoEmptiedTables(table, SString(kReorgWorkFile));
    if (imported == 0) FileDelete(kReorgWorkFile);
  }
  SetReorganisationRunning(false);
  NoteWorkDone();
  ProgramUnlock(false);
  ClearWork();
  return exported == 0 && imported == 0 ? kFileReorgDone : kFileReorgFailed;
}
