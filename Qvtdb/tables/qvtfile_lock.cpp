// Record locks, transactions, the free list and the statistics of a table: the table
// object's members and the local files' side of them (LocalTableFiles).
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
#include <exception>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_messages.h"
#include "Qvtdb/tables/transaction_marker_internal.h"

namespace marker = qvtdb::transaction_marker;

void QVTFile::d_trans_on() { Backend().TransOn(*this); }

void LocalTableFiles::TransOn(QVTFile& table) { table.BeginLocalTransaction(); }

void QVTFile::BeginLocalTransaction() {
  if (transaction_nesting_ > 0) {
    ++transaction_nesting_;
    return;
  }
  LFile& file = LocalRecordFile("d_trans_on");
  file.TransOn();
  transaction_marked_by_us_ = false;
  transaction_failed_ = false;
  try {
    if (file_type_ == kIsam && journal_ == nullptr) {
      if (!marker::IsSet(file)) {
        marker::Set(file, true);
        transaction_marked_by_us_ = true;
      }
    }
    if (index_file_ != nullptr) qvtdb::index_access::TransOn(index_file_, &lock_owner_);
  } catch (...) {
    try {
      if (transaction_marked_by_us_) marker::Set(file, false);
      file.TransOff();
    } catch (const QVTError&) {
      // The first error is the one reported.
    }
    throw;
  }
  transaction_nesting_ = 1;
}

void QVTFile::d_trans_off() { Backend().TransOff(*this); }

void LocalTableFiles::TransOff(QVTFile& table) {
  if (table.transaction_nesting_ == 0) return;
  if (--table.transaction_nesting_ > 0) return;
  table.EndTransaction();
}

void QVTFile::AbandonTransaction() {
  transaction_failed_ = true;
  if (transaction_nesting_ == 0) return;
  if (--transaction_nesting_ > 0) return;
  try {
    EndTransaction();
  } catch (const QVTError&) {
    // The error that ended the operation is the one the caller gets.
  }
}

void QVTFile::EndTransaction() {
  if (record_file_ == nullptr) return;
  LFile& file = *record_file_;
  std::exception_ptr failure;
  if (index_file_ != nullptr) {
    try {
      qvtdb::index_access::TransOff(index_file_, &lock_owner_);
    } catch (...) {
      failure = std::current_exception();
      transaction_failed_ = true;
    }
  }
  if (journal_ != nullptr) {
    // The record file's TransOff releases the last lock: the marker goes in before.
    if (transaction_failed_ && file_type_ == kIsam) {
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
    transaction_marked_by_us_ = false;
    transaction_failed_ = false;
    if (failure) std::rethrow_exception(failure);
    return;
  }
  bool clear = transaction_marked_by_us_ && !transaction_failed_;
  // One more count of the header lock keeps it held after TransOff has written the header.
  if (clear && file.FLock(0, &file.OwnLockOwner()) != 0) clear = false;
  try {
    file.TransOff();
  } catch (...) {
    if (!failure) failure = std::current_exception();
    if (clear) file.FUnlock(0, &file.OwnLockOwner());
    clear = false;
  }
  if (clear) {
    try {
      marker::Set(file, false);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    file.FUnlock(0, &file.OwnLockOwner());
  }
  transaction_marked_by_us_ = false;
  transaction_failed_ = false;
  if (failure) std::rethrow_exception(failure);
}

int QVTFile::Lock(std::int64_t position) { return Backend().Lock(*this, position); }

int LocalTableFiles::Lock(QVTFile& table, std::int64_t position) {
  if (table.current_position_ == 0 || table.record_file_ == nullptr) return 0;
  return table.record_file_->FLock(position, &table.lock_owner_);
}

int QVTFile::UnLock(std::int64_t position) { return Backend().UnLock(*this, position); }

int LocalTableFiles::UnLock(QVTFile& table, std::int64_t position) {
  if (table.record_file_ != nullptr) return table.record_file_->FUnlock(position, &table.lock_owner_);
  return 0;
}

void QVTFile::UnLockApplication() { Backend().UnLockApplication(*this); }

void LocalTableFiles::UnLockApplication(QVTFile& table) {
  if (table.record_file_ != nullptr) table.record_file_->UnlockApplication(&table.lock_owner_);
}

int QVTFile::LoopLock(int /*unused*/, CallBackApp* app) { return Backend().LoopLock(*this, app); }

int LocalTableFiles::LoopLock(QVTFile& table, CallBackApp* /*app*/) {
  LFile& file = table.LocalRecordFile("LoopLock");
  // Without a current record there is nothing to lock (position 0 is the header).
  if (table.current_position_ == 0) return -1;
  const int result = file.Lock(table.current_position_, &table.lock_owner_);
  if (result != 0) return result;
  std::int64_t position = table.current_position_;
  if (table.DRead(&position, -1) != 0) return -1;
  return 0;
}

SString QVTFile::QueryLockOwner(std::int64_t position) {
  return Backend().QueryLockOwner(*this, position);
}

SString LocalTableFiles::QueryLockOwner(QVTFile& table, std::int64_t position) {
  if (table.current_position_ == 0 || table.record_file_ == nullptr) return SString();
  return table.record_file_->QueryLockOwner(position);
}

SString QVTFile::QueryFileLocks(bool all) { return Backend().QueryFileLocks(*this, all); }

SString LocalTableFiles::QueryFileLocks(QVTFile& table, bool all) {
  if (table.record_file_ == nullptr) return SString();
  return table.record_file_->QueryFileLocks(all ? nullptr : &table.lock_owner_);
}

bool QVTFile::TBLServLock(int milliseconds) {
  if (record_file_ == nullptr) return false;
  if (server_lock_count_ > 0) {
    ++server_lock_count_;
    return true;
  }
  if (!record_file_->TBLServLock(milliseconds)) return false;
  server_lock_count_ = 1;
  return true;
}

void QVTFile::TBLServUnlock() {
  if (server_lock_count_ == 0 || record_file_ == nullptr) return;
  if (--server_lock_count_ == 0) record_file_->TBLServUnlock();
}

void QVTFile::ClearFreeRecs() { Backend().ClearFreeRecs(*this); }

void LocalTableFiles::ClearFreeRecs(QVTFile& table) {
  LFile* records = table.record_file_;
  IsamFile* index = table.index_file_;
  if (table.journal_ != nullptr) {
    // One transaction over both files: the journal is written under the record file's
    // lock, which an index change alone would not hold.
    table.InTransactionLevel([&] {
      records->ClearFreeRecs();
      if (index != nullptr) qvtdb::index_access::ClearFreeRecs(index);
    });
    table.d_trans_off();
    return;
  }
  if (records != nullptr) records->ClearFreeRecs();
  if (index != nullptr) qvtdb::index_access::ClearFreeRecs(index);
}

void QVTFile::GetFree(std::int64_t* position) { Backend().GetFree(*this, position); }

void LocalTableFiles::GetFree(QVTFile& table, std::int64_t* position) {
  table.LocalRecordFile("GetFree").GetFree(position);
}

void QVTFile::SetFree(std::int64_t position) { Backend().SetFree(*this, position); }

void LocalTableFiles::SetFree(QVTFile& table, std::int64_t position) {
  table.LocalRecordFile("SetFree").SetFree(position);
}

int QVTFile::GetStatusCounter() { return Backend().GetStatusCounter(*this); }

int LocalTableFiles::GetStatusCounter(QVTFile& table) {
  return table.record_file_ != nullptr ? table.record_file_->GetStatusCounter() : 0;
}

void QVTFile::FileInfo(QVTFileInfo& info) { Backend().FileInfo(*this, info); }

void LocalTableFiles::FileInfo(QVTFile& table, QVTFileInfo& info) {
  table.LocalRecordFile("FileInfo").FileInfo(info.record_file);
  if (table.index_file_ != nullptr) qvtdb::index_access::Info(table.index_file_, info.index_file);
}
