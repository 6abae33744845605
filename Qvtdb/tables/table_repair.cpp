// Repair after an interrupted write. A writer that dies inside a table transaction (killed,
// crashed) may leave the index with half a B-tree change: a split page written without its
// parent, entries of a record whose header was never written. Its transaction marker stays
// set (transaction_marker.h). The next open that finds the marker set and can have the
// table to itself rebuilds the index from the records: a new, empty index, then every used
// record entered into every key path. Records whose write never completed are not in the
// record file's extent and so drop out. When other programs have the table open, the
// table is used as it is and the repair waits for a later open. A table server whose
// table objects share one file object per file has its files to itself; one whose table
// objects have files of their own repairs as a program does (the other connections that
// have the table open count as other programs; the first open after the server's start
// finds none).
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/transaction_marker_internal.h"

namespace marker = qvtdb::transaction_marker;

namespace {

bool MarkerSet(LFile& file) {
  file.TransOn();
  bool set = false;
  try {
    set = marker::IsSet(file);
  } catch (...) {
    file.TransOff();
    throw;
  }
  file.TransOff();
  return set;
}

}  // namespace

void LocalTableFiles::RepairAfterInterruptedWrite(QVTFile& table) {
  TableFiles& files = table.Files();
  if (files.RecordFile() == nullptr || files.IndexFile() == nullptr ||
      !MarkerSet(*files.RecordFile()))
    return;
  const bool wasReorg = files.IsReorg();
  struct Restore {
    TableFiles& files;
    bool reorg;
    ~Restore() {
      files.SetRepairing(false);
      files.SetReorg(reorg);
    }
  } restore{files, wasReorg};
  files.SetRepairing(true);
  const bool exclusive = wasReorg || ServerOwnsFiles();
  if (!exclusive) {
    CloseDataFiles(table);
    files.SetReorg(true);  // opens with share code 16
    try {
      OpenDataFiles(table);
    } catch (const QVTFileError&) {
      // Others have the table open: go on with it as it is.
      CloseDataFiles(table);
      files.SetReorg(wasReorg);
      OpenDataFiles(table);
      return;
    }
  }
  LFile& records = *files.RecordFile();
  if (MarkerSet(records)) {
    table.RemoveIsamFile();
    table.Locks().InTransactionLevel([&] {
      std::int64_t position = 0;
      for (;;) {
        const std::int64_t before = position;
        const int result = table.NextDataRecord(&position);
        if (result == -1 || result == 1 || position <= before) break;
        if (result != 0) continue;  // an unreadable slot is skipped
        std::int64_t at = position;
        if (table.DRead(&at, 0) == 0) table.ReIndexRecord(&at);
      }
    });
    table.Locks().d_trans_off();
    table.clearbuf();
    records.TransOn();
    try {
      marker::Set(records, false);
    } catch (...) {
      records.TransOff();
      throw;
    }
    records.TransOff();
  }
  if (!exclusive) {
    CloseDataFiles(table);
    files.SetReorg(wasReorg);
    OpenDataFiles(table);
  }
}
