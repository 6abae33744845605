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

void QVTFile::RepairAfterInterruptedWrite() {
  if (record_file_ == nullptr || index_file_ == nullptr || !MarkerSet(*record_file_)) return;
  const bool wasReorg = reorg_;
  struct Restore {
    QVTFile& table;
    bool reorg;
    ~Restore() {
      table.repairing_ = false;
      table.reorg_ = reorg;
    }
  } restore{*this, wasReorg};
  repairing_ = true;
  const bool exclusive = wasReorg || ServerOwnsFiles();
  if (!exclusive) {
    CloseDataFiles();
    reorg_ = true;  // opens with share code 16
    try {
      OpenDataFiles();
    } catch (const QVTFileError&) {
      // Others have the table open: go on with it as it is.
      CloseDataFiles();
      reorg_ = wasReorg;
      OpenDataFiles();
      return;
    }
  }
  if (MarkerSet(*record_file_)) {
    RemoveIsamFile();
    InTransactionLevel([&] {
      std::int64_t position = 0;
      for (;;) {
        const std::int64_t before = position;
        const int result = NextDataRecord(&position);
        if (result == -1 || result == 1 || position <= before) break;
        if (result != 0) continue;  // an unreadable slot is skipped
        std::int64_t at = position;
        if (DRead(&at, 0) == 0) ReIndexRecord(&at);
      }
    });
    d_trans_off();
    clearbuf();
    record_file_->TransOn();
    try {
      marker::Set(*record_file_, false);
    } catch (...) {
      record_file_->TransOff();
      throw;
    }
    record_file_->TransOff();
  }
  if (!exclusive) {
    CloseDataFiles();
    reorg_ = wasReorg;
    OpenDataFiles();
  }
}
