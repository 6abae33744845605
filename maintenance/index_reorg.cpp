// IndexReorg: under the maintenance lock the table's index file is replaced by an empty
// one and every record of the record file, in physical order, is entered into every key
// path again, in one transaction. The local files' paths are built at once from the
// gathered keys (IndexLoader), as far as the memory for them goes; the records beyond
// it, and those of a table served by a table server, enter record by record.
// A damaged or missing index is what this repairs, so an index error while
// opening the table does not stop it. A cancelled run leaves an index of the records
// entered so far and answers "not done".
#include <atomic>
#include <optional>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/tables/index_loader.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/progress.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "maintenance/table_rebuild.h"

namespace qvtserv {
namespace {

constexpr int kIndexProgressEvery = 100;

void OpenForIndexRebuild(QVTFile& table, const SString& name) {
  try {
    table.Open(name.GetData());
  } catch (const QVTLFileError& error) {
    if (error.OpenFailed() == 0) ReportError(error.ErrorText().GetData());
  }
}

// Enters every record into the new index; false when cancelled. The whole rebuild is one
// transaction of the table: should it end half-way, the table's mark of an unfinished
// change stays, and the next exclusive open rebuilds the index.
bool RebuildIndex(QVTFile& table, Progress& progress, const std::atomic<bool>& cancel) {
  table.RemoveIsamFile();
  QVTFileInfo info;
  table.Locks().FileInfo(info);
  progress.Initialise({0}, static_cast<double>(info.record_file.end));
  std::optional<IndexLoader> loader;
  if (IndexLoader::Usable(table)) loader.emplace(table, ReorgKeyMemory());
  table.Locks().d_trans_on();
  int records = 0;
  std::int64_t position = 0;
  for (;;) {
    const int next = table.NextDataRecord(&position);
    if (next == -1 || (next == 1 && position == 0)) break;
    if (next != 0) {
      throw QVTError(sformat("Satz an Position %lld in %s nicht lesbar",
                             static_cast<long long>(position), table.Definition().GetShortName().GetData())
                         .GetData());
    }
    table.DRead(&position, 0);
    if (loader) {
      loader->Add(position);
      if (loader->Full()) {
        loader->Load();
        loader.reset();
      }
    } else {
      table.ReIndexRecord(&position);
    }
    if (records++ % kIndexProgressEvery == 0) progress.Update({records}, static_cast<double>(position));
    if (cancel.load()) break;
  }
  // The count between the steps is shown every 100th record: the last one shows them all.
  progress.Update({records}, static_cast<double>(position));
  if (loader) loader->Load();
  table.Locks().d_trans_off();
  return !cancel.load();
}

}  // namespace

bool RebuildIndexUnlocked(const SString& table) {
  try {
    std::atomic<bool> cancel{false};
    Progress progress(ProgressKind::kIndex);
    progress.Start({table.GetData()}, &cancel, false);
    QVTFile file;
    OpenForIndexRebuild(file, table);
    const bool rebuilt = RebuildIndex(file, progress, cancel);
    file.Close();
    return rebuilt;
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
    return false;
  }
}

}  // namespace qvtserv

// The mark is taken before the lock, so that a kill at any point after the lock's renames
// leaves a mark for the next start (interrupted_work.h).
int IndexReorg(DVStrArg tableArg) {
  using namespace qvtserv;
  const SString table = SString::Adopt(tableArg);
  if (!MarkWork(std::string("INDEX ") + table.GetData())) return kIndexReorgNotDone;
  if (ProgramLock(false) != 0) {
    ClearWork();
    return kIndexReorgNotDone;
  }
  const int result = RebuildIndexUnlocked(table) ? kIndexReorgDone : kIndexReorgNotDone;
  NoteWorkDone();
  ProgramUnlock(false);
  ClearWork();
  return result;
}
