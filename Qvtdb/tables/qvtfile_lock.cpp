// Record locks, transactions, the free list and the statistics of a table: TableLocks
// (table_locks.h), which hands each to the table's backend, and the local files' side of
// them (LocalTableFiles).
//
// A table transaction nests per table object; only the outermost level touches the files:
//   d_trans_on:  record file TransOn (header lock, header read), then the index's TransOn
//                and directory lock.
//   d_trans_off: the index's TransOff and directory unlock; the record file's TransOff
//                (header written).
// With the table's journal (table_journal.h) the locks stay held until both files are
// written and the journal is marked finished; a writer killed before that leaves the
// journal unfinished, and the next process that takes the locks rolls its change back.
// A level that failed leaves its change in the files and sets the transaction marker
// (transaction_marker_internal.h): the index is then repaired at the next exclusive open
// (table_repair.cpp).
//
// Without a journal (the table server, exclusive tables, a journal that cannot be opened)
// the marker covers killed writers too: for ISAM tables it is checked and set at
// d_trans_on and cleared, still under the header lock (an extra count of it), at
// d_trans_off; a transaction that found it set leaves it set.
#include <cassert>
#include <exception>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tables/store_unit.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_messages.h"
#include "Qvtdb/tables/transaction_marker_internal.h"

namespace marker = qvtdb::transaction_marker;

void TableLocks::d_trans_on() {
  qvtdb::StoreUnit::JoinOpenUnit(table_);
  table_.Backend().TransOn(table_);
}

void LocalTableFiles::TransOn(QVTFile& table) { BeginTransaction(table); }

void LocalTableFiles::BeginTransaction(QVTFile& table) {
  TableFiles& files = table.Files();
  if (files.TransactionNesting() > 0) {
    files.SetTransactionNesting(files.TransactionNesting() + 1);
    return;
  }
  LFile& file = RecordFileOf(table, "d_trans_on");
  file.TransOn();
  files.SetTransactionMarkedByUs(false);
  files.SetTransactionFailed(false);
  try {
    if (table.Definition().FileType() == QVTFile::kIsam && files.Journal() == nullptr) {
      if (!marker::IsSet(file)) {
        marker::Set(file, true);
        files.SetTransactionMarkedByUs(true);
      }
    }
    if (files.IndexFile() != nullptr)
      qvtdb::index_access::TransOn(files.IndexFile(), &table.Locks().Owner());
  } catch (...) {
    try {
      if (files.TransactionMarkedByUs()) marker::Set(file, false);
      file.TransOff();
    } catch (const QVTError&) {
      // The first error is the one reported.
    }
    throw;
  }
  files.SetTransactionNesting(1);
}

void TableLocks::d_trans_off() { table_.Backend().TransOff(table_); }

void LocalTableFiles::TransOff(QVTFile& table) {
  TableFiles& files = table.Files();
  if (files.TransactionNesting() == 0) return;
  files.SetTransactionNesting(files.TransactionNesting() - 1);
  if (files.TransactionNesting() > 0) return;
  EndTransaction(table);
}

void TableLocks::AbandonTransaction() { LocalTableFiles::AbandonTransaction(table_); }

void LocalTableFiles::AbandonTransaction(QVTFile& table) {
  TableFiles& files = table.Files();
  files.SetTransactionFailed(true);
  if (files.TransactionNesting() == 0) return;
  files.SetTransactionNesting(files.TransactionNesting() - 1);
  if (files.TransactionNesting() > 0) return;
  try {
    EndTransaction(table);
  } catch (const QVTError&) {
    // The error that ended the operation is the one the caller gets.
  }
}

void LocalTableFiles::EndTransaction(QVTFile& table) {
  TableFiles& files = table.Files();
  assert(files.TransactionNesting() == 0);  // only the outermost level's end touches the files
  if (files.RecordFile() == nullptr) return;
  LFile& file = *files.RecordFile();
  std::exception_ptr failure;
  if (files.IndexFile() != nullptr) {
    try {
      qvtdb::index_access::TransOff(files.IndexFile(), &table.Locks().Owner());
    } catch (...) {
      failure = std::current_exception();
      files.SetTransactionFailed(true);
    }
  }
  if (files.Journal() != nullptr) {
    // The record file's TransOff releases the last lock: the marker goes in before.
    if (files.TransactionFailed() && table.Definition().FileType() == QVTFile::kIsam) {
      try {
        marker::Set(file, true);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    try {
      file.TransOff();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    files.SetTransactionMarkedByUs(false);
    files.SetTransactionFailed(false);
    if (failure) std::rethrow_exception(failure);
    return;
  }
  bool clear = files.TransactionMarkedByUs() && !files.TransactionFailed();
  // One more count of the header lock keeps it held after TransOff has written the header.
  if (clear && file.Handle().FLock(0, &file.OwnLockOwner()) != 0) clear = false;
  try {
    file.TransOff();
  } catch (...) {
    if (!failure) failure = std::current_exception();
    if (clear) file.Handle().FUnlock(0, &file.OwnLockOwner());
    clear = false;
  }
  if (clear) {
    try {
      marker::Set(file, false);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    file.Handle().FUnlock(0, &file.OwnLockOwner());
  }
  files.SetTransactionMarkedByUs(false);
  files.SetTransactionFailed(false);
  if (failure) std::rethrow_exception(failure);
}

int TableLocks::Lock(std::int64_t position) { return table_.Backend().Lock(table_, position); }
int TableLocks::LockCurrent() { return Lock(table_.GetCurrent()); }

int LocalTableFiles::Lock(QVTFile& table, std::int64_t position) {
  LFile* file = table.Files().RecordFile();
  if (table.GetCurrent() == 0 || file == nullptr) return 0;
  return file->Handle().FLock(position, &table.Locks().Owner());
}

int TableLocks::UnLock(std::int64_t position) {
  return table_.Backend().UnLock(table_, position);
}
int TableLocks::UnLockCurrent() { return UnLock(table_.GetCurrent()); }

int LocalTableFiles::UnLock(QVTFile& table, std::int64_t position) {
  LFile* file = table.Files().RecordFile();
  if (file != nullptr) return file->Handle().FUnlock(position, &table.Locks().Owner());
  return 0;
}

void TableLocks::UnLockApplication() { table_.Backend().UnLockApplication(table_); }

void LocalTableFiles::UnLockApplication(QVTFile& table) {
  LFile* file = table.Files().RecordFile();
  if (file != nullptr) file->Handle().UnlockApplication(&table.Locks().Owner());
}

int TableLocks::LoopLock(int /*unused*/, CallBackApp* app) {
  return table_.Backend().LoopLock(table_, app);
}

int LocalTableFiles::LoopLock(QVTFile& table, CallBackApp* /*app*/) {
  LFile& file = RecordFileOf(table, "LoopLock");
  // Without a current record there is nothing to lock (position 0 is the header).
  if (table.GetCurrent() == 0) return -1;
  const int result = file.Lock(table.GetCurrent(), &table.Locks().Owner());
  if (result != 0) return result;
  std::int64_t position = table.GetCurrent();
  if (table.DRead(&position, -1) != 0) return -1;
  return 0;
}

SString TableLocks::QueryLockOwner(std::int64_t position) {
  return table_.Backend().QueryLockOwner(table_, position);
}
SString TableLocks::QueryLockOwnerCurrent() { return QueryLockOwner(table_.GetCurrent()); }

SString LocalTableFiles::QueryLockOwner(QVTFile& table, std::int64_t position) {
  LFile* file = table.Files().RecordFile();
  if (table.GetCurrent() == 0 || file == nullptr) return SString();
  return file->Handle().QueryLockOwner(position);
}

SString TableLocks::QueryFileLocks(bool all) {
  return table_.Backend().QueryFileLocks(table_, all);
}

SString LocalTableFiles::QueryFileLocks(QVTFile& table, bool all) {
  LFile* file = table.Files().RecordFile();
  if (file == nullptr) return SString();
  return file->Handle().QueryFileLocks(all ? nullptr : &table.Locks().Owner());
}

void TableLocks::ClearFreeRecs() { table_.Backend().ClearFreeRecs(table_); }

void LocalTableFiles::ClearFreeRecs(QVTFile& table) {
  LFile* records = table.Files().RecordFile();
  IsamFile* index = table.Files().IndexFile();
  if (table.Files().Journal() != nullptr) {
    assert(records != nullptr);  // a journal is opened with its table's record file
    // One transaction over both files: the journal is written under the record file's
    // lock, which an index change alone would not hold.
    table.Locks().InTransactionLevel([&] {
      records->ClearFreeRecs();
      if (index != nullptr) qvtdb::index_access::ClearFreeRecs(index);
    });
    table.Locks().d_trans_off();
    return;
  }
  if (records != nullptr) records->ClearFreeRecs();
  if (index != nullptr) qvtdb::index_access::ClearFreeRecs(index);
}

void TableLocks::GetFree(std::int64_t* position) {
  qvtdb::StoreUnit::JoinOpenUnit(table_);
  table_.Backend().GetFree(table_, position);
}

void LocalTableFiles::GetFree(QVTFile& table, std::int64_t* position) {
  RecordFileOf(table, "GetFree").GetFree(position);
}

void TableLocks::SetFree(std::int64_t position) {
  qvtdb::StoreUnit::JoinOpenUnit(table_);
  table_.Backend().SetFree(table_, position);
}

void LocalTableFiles::SetFree(QVTFile& table, std::int64_t position) {
  RecordFileOf(table, "SetFree").SetFree(position);
}

int TableLocks::GetStatusCounter() { return table_.Backend().GetStatusCounter(table_); }

int LocalTableFiles::GetStatusCounter(QVTFile& table) {
  LFile* file = table.Files().RecordFile();
  return file != nullptr ? file->GetStatusCounter() : 0;
}

void TableLocks::FileInfo(QVTFileInfo& info) { table_.Backend().FileInfo(table_, info); }

void LocalTableFiles::FileInfo(QVTFile& table, QVTFileInfo& info) {
  RecordFileOf(table, "FileInfo").FileInfo(info.record_file);
  IsamFile* index = table.Files().IndexFile();
  if (index != nullptr) qvtdb::index_access::Info(index, info.index_file);
}
