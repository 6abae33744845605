// A table's file names and the state of its open files: the naming rules of record, index
// and definition files, the use count, the journal, and the table server's hold of the
// record file. Opening and closing are the local files backend's (qvtfile_open.cpp); the
// path list is path_list.cpp.
#include "Qvtdb/tables/table_files.h"

#include "Qvtdb/data_layer.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"

TableFiles::TableFiles() = default;
TableFiles::~TableFiles() = default;

SString TableFiles::QVTName(SString name) {
  name.ToUpper();
  if (name.Len() == 2) return SString("QVT1") + name + SString("00");
  if (name.Len() == 4) return SString("QVT1") + name;
  return name;
}

SString TableFiles::DBName(const char* name) {
  SString upper(name != nullptr ? name : "");
  upper.ToUpper();
  switch (upper.Len()) {
    case 2:
      return upper + SString(".DB");
    case 4:
      return upper.Left(2) + SString(".DB");
    case 8:
      return upper.Mid(5, 2) + SString(".DB");  // characters 5 and 6 (Mid counts from 1)
    default:
      return upper;
  }
}

bool TableFiles::IsClient() { return qvtdb::IsTableServerClient(); }
bool TableFiles::IsServer() { return qvtdb::IsTableServerProcess(); }

void TableFiles::SetLocation(const SString& name, const SString& dataFolder) {
  table_name_ = name;
  data_folder_ = dataFolder;
  record_path_ = data_folder_ + QVTName(name) + SString(".REL");
  index_path_ = data_folder_ + QVTName(name) + SString(".IDX");
}

SString TableFiles::JournalPath() const {
  return qvtdb::TableJournal::PathFor(data_folder_ + QVTName(table_name_));
}

int TableFiles::GetUseCount() const {
  return record_file_ != nullptr ? record_file_->UseCount() : 0;
}

void TableFiles::SetJournal(std::unique_ptr<qvtdb::TableJournal> journal) {
  journal_ = std::move(journal);
}

std::unique_ptr<qvtdb::TableJournal> TableFiles::TakeJournal() { return std::move(journal_); }

bool TableFiles::TBLServLock(int milliseconds) {
  if (record_file_ == nullptr) return false;
  if (server_lock_count_ > 0) {
    ++server_lock_count_;
    return true;
  }
  if (!record_file_->TBLServLock(milliseconds)) return false;
  server_lock_count_ = 1;
  return true;
}

void TableFiles::TBLServUnlock() {
  if (server_lock_count_ == 0 || record_file_ == nullptr) return;
  if (--server_lock_count_ == 0) record_file_->TBLServUnlock();
}

void TableFiles::ForgetRemote() {
  service_id_ = 0;
  remote_handle_ = 0;
  locally_open_ = false;
}
