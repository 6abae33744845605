// TableLocks: a table's record locks, its transactions, the free list and the statistics
// of its files, each handed to the table's backend (table_backend_internal.h) with the
// table's lock owner. qvtfile_lock.cpp has the local files' side and the transaction
// rules.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/lock_owner.h"

class CallBackApp;
class QVTFile;
class QVTFileInfo;

class QVTDB_API TableLocks {
 public:
  explicit TableLocks(QVTFile& table) : table_(table) {}
  TableLocks(const TableLocks&) = delete;
  TableLocks& operator=(const TableLocks&) = delete;

  LockOwner& Owner() { return owner_; }

  int Lock(std::int64_t position);
  int LockCurrent();
  int UnLock(std::int64_t position);
  int UnLockCurrent();
  void UnLockApplication();
  // Locks the current record, waiting as the process's call-back decides, and reads it
  // again under the lock: 0, or not 0 when it could not be had.
  int LoopLock(int unused = 0, CallBackApp* app = nullptr);
  SString QueryLockOwner(std::int64_t position);
  SString QueryLockOwnerCurrent();
  SString QueryFileLocks(bool all);

  // A table transaction nests per table object; only the outermost level touches the files.
  void d_trans_on();
  void d_trans_off();
  // Opens a transaction level (d_trans_on) and runs body in it; when body raises, the
  // level is given up (the index may then be incomplete, so the table stays marked for
  // repair) and the error passes on. Otherwise the level stays open: the caller ends it
  // with d_trans_off after its own last steps.
  template <typename Body>
  void InTransactionLevel(Body&& body) {
    d_trans_on();
    try {
      body();
    } catch (...) {
      AbandonTransaction();
      throw;
    }
  }

  void ClearFreeRecs();
  void GetFree(std::int64_t* position);
  void SetFree(std::int64_t position);
  int GetStatusCounter();
  void FileInfo(QVTFileInfo& info);

 private:
  void AbandonTransaction();

  QVTFile& table_;
  LockOwner owner_;
};
