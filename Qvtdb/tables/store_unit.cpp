// StoreUnit (see the header): the tables a thread changes while it is open, committed in
// one step through their journals' held ends and one commit record, or through one
// request to the table server.
#include "Qvtdb/tables/store_unit.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <exception>
#include <random>
#include <utility>

#include "Qvtcom/base/byte_order.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/records/table_journal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_server_link.h"
#include "platform/files/file.h"
#include "platform/files/file_operations.h"

namespace qvtdb {
namespace {

std::atomic<std::uint64_t> committed_stores{0};
thread_local StoreUnit* open_unit = nullptr;    // opened on this thread
thread_local StoreUnit* served_unit = nullptr;  // of a thread this one works for

StoreUnit* CurrentUnit() { return open_unit != nullptr ? open_unit : served_unit; }

constexpr char kCommitMark[8] = {'Q', 'V', 'T', 'U', 'N', 'I', 'T', '1'};

std::uint64_t NewUnitNumber() {
  std::random_device device;
  std::uint64_t number = 0;
  while (number == 0) number = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  return number;
}

// The table's short name as the server's services name it.
SString ServedName(const QVTFile& table) {
  SString name = table.Files().TableName();
  name.ToUpper();
  return name;
}

}  // namespace

// What the unit holds of a table that closed inside it: locally its files with the held
// journal; through a table server a table object that keeps the closed table's service
// and handle, with the definition for a table object that opens it again.
struct StoreUnit::Held {
  HeldTableFiles files;
  std::unique_ptr<QVTFile> remote;
  SString name;
  std::unique_ptr<QVTMemFile> definition;
};

StoreUnit::StoreUnit() : outer_(CurrentUnit()) {
  if (outer_ != nullptr) return;  // part of the outer unit
  server_ = IsTableServerClient();
  number_ = NewUnitNumber();
  open_unit = this;
}

StoreUnit::~StoreUnit() {
  if (outer_ != nullptr || ended_) return;
  assert(open_unit == this);  // an outermost unit ends on the thread that opened it
  open_unit = nullptr;
  TakeBack();
}

void StoreUnit::JoinOpenUnit(QVTFile& table) {
  if (StoreUnit* unit = CurrentUnit()) unit->Join(table);
}

StoreUnit* StoreUnit::OnThisThread() { return CurrentUnit(); }

std::uint64_t StoreUnit::CommittedStores() { return committed_stores.load(); }

StoreUnit* StoreUnit::ServeOnThisThread(StoreUnit* unit) { return std::exchange(served_unit, unit); }

void StoreUnit::Leaving(QVTFile& table) {
  if (StoreUnit* unit = CurrentUnit()) unit->Drop(table);
}

void StoreUnit::Drop(QVTFile& table) {
  assert(outer_ == nullptr && !ended_);  // the current unit: outermost and not yet ended
  const auto member = std::find(tables_.begin(), tables_.end(), &table);
  if (member == tables_.end()) return;
  tables_.erase(member);
  try {
    auto held = std::make_unique<Held>();
    if (server_) {
      // The table's transaction stays open at the server under its handle, which the unit
      // keeps; the table closes without a request. Its record locks go as with a close.
      table.Locks().UnLockApplication();
      held->name = ServedName(table);
      held->definition = std::make_unique<QVTMemFile>();
      {
        persistent_QVTMemFile store(*held->definition);
        table.serialize(store, persistent::storing);
      }
      held->remote = std::make_unique<QVTFile>();
      held->remote->Files().SetServiceId(table.Files().ServiceId());
      held->remote->Files().SetRemoteHandle(table.Files().RemoteHandle());
      held_.reserve(held_.size() + 1);
      table.Files().SetServiceId(0);
      table.Files().SetRemoteHandle(0);
      held_.push_back(std::move(held));
      return;
    }
    held_.reserve(held_.size() + 1);
    held->files = LocalTableFiles::HandOverHeld(table);
    if (held->files.journal != nullptr) held_.push_back(std::move(held));
    return;
  } catch (...) {
  }
  // Not handed over: the table's change is taken back now, and the unit with it.
  broken_ = true;
  try {
    if (server_) {
      RequireTableServerLink("StoreUnit").EndTransactions({&table}, false);
    } else if (TableJournal* journal = table.Files().Journal()) {
      journal->Hold();
      while (table.Files().TransactionNesting() > 0) table.Locks().d_trans_off();
      journal->RollBackHeld();
    }
  } catch (const QVTError&) {
    // Left unfinished, the change is rolled back by the next taker of the table's locks
    // (or by the server when the connection ends).
  }
}

bool StoreUnit::TakeOverHeld(QVTFile& table) {
  StoreUnit* unit = CurrentUnit();
  if (unit == nullptr) return false;
  for (auto it = unit->held_.begin(); it != unit->held_.end(); ++it) {
    Held& held = **it;
    if (unit->server_) {
      if (held.remote == nullptr || held.name != ServedName(table)) continue;
      QVTMemFile image;
      image.Write(held.definition->Data(), held.definition->Size());
      persistent_QVTMemFile store(image);
      table.serialize(store, persistent::loading);
      unit->tables_.reserve(unit->tables_.size() + 1);
      table.Files().SetServiceId(held.remote->Files().ServiceId());
      table.Files().SetRemoteHandle(held.remote->Files().RemoteHandle());
      held.remote->Files().SetServiceId(0);
      held.remote->Files().SetRemoteHandle(0);
      unit->held_.erase(it);
      // Its transaction at the server is the unit's still.
      unit->tables_.push_back(&table);
      return true;
    }
    if (!LocalTableFiles::TakeOverHeld(table, held.files)) continue;
    unit->held_.erase(it);
    try {
      unit->Join(table);
    } catch (...) {
      unit->broken_ = true;
      throw;
    }
    return true;
  }
  return false;
}

void StoreUnit::Join(QVTFile& table) {
  assert(outer_ == nullptr && !ended_);  // the current unit: outermost and not yet ended
  if (std::find(tables_.begin(), tables_.end(), &table) != tables_.end()) return;
  // A second table object of the same files would wait for the first one's locks, held
  // by this very thread until the commit: the change is refused instead.
  auto files = [this](const QVTFile& t) -> const SString& {
    return server_ ? t.Files().TableName() : t.Files().RecordFilePath();
  };
  for (const QVTFile* member : tables_) {
    if (!files(table).Empty() && files(*member) == files(table)) {
      throw QVTError((table.Files().TableName() +
                      SString(": in einem Speichervorgang \xFC" "ber zwei Tabellenobjekte ge\xE4ndert"))
                         .GetData());
    }
  }
  tables_.push_back(&table);  // first: the transaction's own turn-on comes here again
  try {
    table.Locks().d_trans_on();
  } catch (...) {
    tables_.pop_back();
    throw;
  }
  if (server_) return;
  if (TableJournal* journal = table.Files().Journal()) {
    if (commit_record_.Empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "QVTU%016llX.JNL", static_cast<unsigned long long>(number_));
      commit_record_ = TableJournal::FolderOf(table.Files().RecordFilePath()) + SString(name);
    }
    // A journal in the commit record's folder names it by its name alone: stations that
    // reach the folder under other paths find it all the same.
    const SString folder = TableJournal::FolderOf(table.Files().RecordFilePath());
    journal->JoinUnit(number_, folder == TableJournal::FolderOf(commit_record_)
                                   ? SString(commit_record_.View().substr(folder.View().size()).data())
                                   : commit_record_);
  }
}

void StoreUnit::Commit() {
  if (outer_ != nullptr || ended_) return;
  assert(open_unit == this);  // an outermost unit ends on the thread that opened it
  open_unit = nullptr;
  if (broken_) {
    TakeBack();
    throw QVTError("Speichern zur\xFC" "ckgenommen: eine Tabelle wurde w\xE4hrend des Speicherns geschlossen");
  }
  ended_ = true;
  if (tables_.empty() && held_.empty()) return;
  if (server_)
    EndServed(true);
  else
    EndLocal(true);
  ++committed_stores;
}

void StoreUnit::TakeBack() noexcept {
  ended_ = true;
  if (tables_.empty() && held_.empty()) return;
  try {
    if (server_)
      EndServed(false);
    else
      EndLocal(false);
  } catch (const QVTError&) {
    // The first error is the caller's; what is left unfinished is rolled back by the next
    // taker of the tables' locks, or by the server when the connection ends.
  } catch (const std::exception&) {
  }
  tables_.clear();
  ReleaseHeld();
}

void StoreUnit::EndServed(bool commit) {
  std::vector<QVTFile*> tables = std::move(tables_);
  tables_.clear();
  for (const auto& held : held_)
    if (held->remote != nullptr) tables.push_back(held->remote.get());
  try {
    // A connection that failed has its transactions rolled back by the server; any other
    // failure took them back in the request.
    RequireTableServerLink("StoreUnit").EndTransactions(tables, commit);
  } catch (...) {
    ReleaseHeld();
    throw;
  }
  ReleaseHeld();
}

void StoreUnit::ReleaseHeld() noexcept {
  for (const auto& held : held_) {
    try {
      if (held->remote != nullptr)
        held->remote->Close();
      else
        LocalTableFiles::ReleaseHeld(held->files);
    } catch (...) {
      // A table the server could not close goes with the connection.
    }
  }
  held_.clear();
}

void StoreUnit::EndLocal(bool commit) {
  std::vector<TableJournal*> journals;
  for (QVTFile* table : tables_) {
    if (TableJournal* journal = table->Files().Journal()) {
      journal->Hold();
      journals.push_back(journal);
    }
  }
  // Tables that closed inside the unit ended their own transaction then.
  for (const auto& held : held_) journals.push_back(held->files.journal.get());
  // Every table's own transaction ends: its pages and header are written, its journal
  // stays unfinished and its locks held.
  std::exception_ptr failure;
  for (QVTFile* table : tables_) {
    try {
      table->Locks().d_trans_off();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  tables_.clear();
  bool recorded = false;
  if (commit && !failure) {
    try {
      if (std::any_of(journals.begin(), journals.end(), [](TableJournal* j) { return j->HeldChanges(); })) {
        WriteCommitRecord();
        recorded = true;
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (commit && !failure) {
    bool finished = true;
    for (TableJournal* journal : journals) finished = journal->FinishHeld() && finished;
    // A journal left unfinished is settled by its next taker from the commit record.
    if (recorded && finished) (void)platform::DeleteFile(commit_record_.View());
    ReleaseHeld();
    return;
  }
  for (TableJournal* journal : journals) {
    try {
      journal->RollBackHeld();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  ReleaseHeld();
  if (failure) std::rethrow_exception(failure);
}

void StoreUnit::WriteCommitRecord() {
  unsigned char bytes[16];
  std::copy(std::begin(kCommitMark), std::end(kCommitMark), bytes);
  qvtcom::PutU64(bytes + 8, number_);
  platform::File file;
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.truncate = true;
  platform::FileStatus status = file.Open(commit_record_.View(), options);
  if (status.ok()) status = file.WriteAt(0, bytes, sizeof bytes);
  if (status.ok() && DurableWrites()) status = file.Sync();
  const platform::FileStatus closed = file.Close();
  if (status.ok()) status = closed;
  if (status.ok() && DurableWrites()) status = platform::MakeFileDurable(commit_record_.View());
  if (!status.ok()) {
    (void)platform::DeleteFile(commit_record_.View());
    throw QVTFileError((commit_record_ + SString(" : ") + SString(status.text().c_str())).GetData(), 0);
  }
}

}  // namespace qvtdb
