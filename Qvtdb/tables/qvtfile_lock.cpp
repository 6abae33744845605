// Record locks, transactions, the free list and the statistics of a table.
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
#include <chrono>
#include <exception>
#include <thread>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tables/table_messages.h"
#include "Qvtdb/tables/table_server_link.h"
#include "Qvtdb/tables/transaction_marker_internal.h"

namespace marker = qvtdb::transaction_marker;

void QVTFile::d_trans_on() {
  if (IsClient()) {
    qvtdb::RequireTableServerLink("QVTFile::TransOn()").TransOn(*this);
    return;
  }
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

void QVTFile::d_trans_off() {
  if (IsClient()) {
    qvtdb::RequireTableServerLink("QVTFile::TransOff()").TransOff(*this);
    return;
  }
  if (transaction_nesting_ == 0) return;
  if (--transaction_nesting_ > 0) return;
  EndTransaction();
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

int QVTFile::Lock(std::int64_t position) {
  if (IsClient()) return qvtdb::RequireTableServerLink("QVTFile::Lock()").Lock(*this, position);
  if (current_position_ == 0 || record_file_ == nullptr) return 0;
  return record_file_->FLock(position, &lock_owner_);
}

int QVTFile::UnLock(std::int64_t position) {
  if (IsClient()) {
    qvtdb::RequireTableServerLink("QVTFile::UnLock()").UnLock(*this, position);
    return 0;
  }
  if (record_file_ != nullptr) return record_file_->FUnlock(position, &lock_owner_);
  return 0;
}

void QVTFile::UnLockApplication() {
  if (IsClient()) {
    qvtdb::RequireTableServerLink("QVTFile::UnLockApplication()").UnLockApplication(*this);
    return;
  }
  if (record_file_ != nullptr) record_file_->UnlockApplication(&lock_owner_);
}

int QVTFile::LoopLock(int /*unused*/, CallBackApp* /*app*/) {
  if (!IsClient()) {
    LFile& file = LocalRecordFile("LoopLock");
    // Without a current record there is nothing to lock (position 0 is the header).
    if (current_position_ == 0) return -1;
    const int result = file.Lock(current_position_, &lock_owner_);
    if (result != 0) return result;
    std::int64_t position = current_position_;
    if (DRead(&position, -1) != 0) return -1;
    return 0;
  }
  for (int refusals = 0;;) {
    const int result = Lock(current_position_);
    if (result == 0) return 0;
    if (result != 1) {
      throw QVTFileError(
          (short_name_ + SString(qvtdb::TableMessageText(qvtdb::kTmLoopLockFailed))).GetData(), 0);
    }
    if (++refusals > 10) {
      if (const TableLockWait wait = qvtdb::TableLockWaitCallback())
        return wait(this, current_position_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

SString QVTFile::QueryLockOwner(std::int64_t position) {
  if (IsClient())
    return qvtdb::RequireTableServerLink("QVTFile::QweryLockOwner()").QueryLockOwner(*this, position);
  if (current_position_ == 0 || record_file_ == nullptr) return SString();
  return record_file_->QueryLockOwner(position);
}

SString QVTFile::QueryFileLocks(bool all) {
  if (IsClient())
    return qvtdb::RequireTableServerLink("QVTFile::QueryFileLocks()").QueryFileLocks(*this, all);
  if (record_file_ == nullptr) return SString();
  return record_file_->QueryFileLocks(all ? nullptr : &lock_owner_);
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

void QVTFile::ClearFreeRecs() {
  if (IsClient()) qvtdb::RequireTableServerLink("QVTFile::ClearFreeRecs()").ClearFreeRecs(*this);
  if (journal_ != nullptr) {
    // One transaction over both files: the journal is written under the record file's
    // lock, which an index change alone would not hold.
    InTransactionLevel([&] {
      record_file_->ClearFreeRecs();
      if (index_file_ != nullptr) qvtdb::index_access::ClearFreeRecs(index_file_);
    });
    d_trans_off();
    return;
  }
  if (record_file_ != nullptr) record_file_->ClearFreeRecs();
  if (index_file_ != nullptr) qvtdb::index_access::ClearFreeRecs(index_file_);
}

void QVTFile::GetFree(std::int64_t* position) {
  if (IsClient()) {
    *position = qvtdb::RequireTableServerLink("QVTFile::GetFree()").GetFree(*this);
    return;
  }
  LocalRecordFile("GetFree").GetFree(position);
}

void QVTFile::SetFree(std::int64_t position) {
  if (IsClient()) {
    qvtdb::RequireTableServerLink("QVTFile::SetFree()").SetFree(*this, position);
    return;
  }
  LocalRecordFile("SetFree").SetFree(position);
}

int QVTFile::GetStatusCounter() {
  if (IsClient())
    return qvtdb::RequireTableServerLink("QVTFile::GetStatusCounter()").GetStatusCounter(*this);
  return record_file_ != nullptr ? record_file_->GetStatusCounter() : 0;
}

void QVTFile::FileInfo(QVTFileInfo& info) {
  if (IsClient()) {
    qvtdb::RequireTableServerLink("QVTFile::FileInfo()").FileInfo(*this, info);
    return;
  }
  LocalRecordFile("FileInfo").FileInfo(info.record_file);
  if (index_file_ != nullptr) qvtdb::index_access::Info(index_file_, info.index_file);
}
