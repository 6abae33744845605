// Opening and closing tables: the local open (paths, definition, record buffer, record and
// index files), the reorganisation open, the forms with explicit folders for a process that
// serves tables, closing, removing files, and recreating an empty index. Missing record
// files are created by table_creation.cpp; in client mode the table-server link does the
// exchange.
//
//   closed --Open/TBLOpen--> open locally --Close--> closed (the definition stays)
//   closed --Open (client)--> open remotely --Close--> closed
#include <cstring>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/table_journal.h"
#include "Qvtdb/tables/index_access_internal.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/table_creation_internal.h"
#include "Qvtdb/tables/table_messages.h"
#include "Qvtdb/tables/table_server_link.h"

namespace {

SString FirstTwo(const char* name) { return SString(name != nullptr ? name : "").Left(2); }

[[noreturn]] void ThrowAlreadyOpen(qvtdb::TableMessage message, const SString& name) {
  throw QVTError(sformat(qvtdb::TableMessageText(message), name.GetData()).GetData());
}

}  // namespace

QVTFile::QVTFile() = default;

QVTFile::~QVTFile() {
  try {
    if (IsOpenFile() || record_file_ != nullptr || index_file_ != nullptr) Close(false);
  } catch (const QVTError&) {
    // A destructor cannot report; callers that must know call Close first.
  }
  if (service_id_ != 0 && IsClient()) {
    try {
      qvtdb::RequireTableServerLink("QVTFile::~QVTFile()").Close(*this);
    } catch (const QVTError&) {
    }
  }
  FreeVarTextBuffers();
  ClearSelectList();
}

bool QVTFile::IsClient() { return qvtdb::IsTableServerClient(); }
bool QVTFile::IsServer() { return qvtdb::IsTableServerProcess(); }

int QVTFile::GetUseCount() const { return record_file_ != nullptr ? record_file_->UseCount() : 0; }

void QVTFile::OpenLocalPaths(const SString& mainPath, const SString& dataPath,
                             const SString& name) {
  table_name_ = name;
  data_folder_ = search_path(mainPath, dataPath, name);
  record_path_ = data_folder_ + QVTName(name) + SString(".REL");
  index_path_ = data_folder_ + QVTName(name) + SString(".IDX");
}

int QVTFile::FinishOpen() {
  AllocRecordBuffer(record_link_flag_);
  LinkKeyFields();
  switch (file_type_) {
    case kSingleRecord:
    case kSingleRecordToo:
      if (!IsClient() && OpenDataFiles() != 0) break;
      DRead(nullptr, 0);
      break;
    case kByPosition:
    case kIsam:
      if (!IsClient()) OpenDataFiles();
      clearbuf();
      break;
    default:
      throw QVTError(qvtdb::TableMessageText(qvtdb::kTmTypeNotImplemented));
  }
  SetRecType(0);
  return 0;
}

int QVTFile::Open(const char* name, bool definitionOnly) {
  const SString n = FirstTwo(name);
  if (IsClient() && !definitionOnly) {
    RemoteOpen(name, false);
    return 0;
  }
  if (locally_open_ != 0) ThrowAlreadyOpen(qvtdb::kTmAlreadyOpen, n);
  OpenLocalPaths(QVTMainPath(), QVTDataPath(), n);
  if (file_type_ == 0) LoadDefinition(QVTFormPath() + DBName(n.GetData()), true);
  SetRecType(0);
  if (definitionOnly) return 0;
  return FinishOpen();
}

int QVTFile::ReorgOpen(const char* name) {
  SetReorg();
  const SString n = FirstTwo(name);
  short_name_ = n;
  if (IsClient()) {
    RemoteOpen(name, true);
    return 0;
  }
  try {
    DBDOpenRel(n.GetData());
    Close(false);
  } catch (const QVTFileError&) {
    // No record file yet: create the files from the definition file, then close them.
    CloseDataFiles();
    OpenLocalPaths(QVTMainPath(), QVTDataPath(), n);
    if (file_type_ == 0) LoadDefinition(QVTFormPath() + DBName(n.GetData()), true);
    OpenDataFiles();
    CloseDataFiles();
  }
  if (locally_open_ != 0) ThrowAlreadyOpen(qvtdb::kTmAlreadyOpenReorg, n);
  OpenLocalPaths(QVTMainPath(), QVTDataPath(), n);
  if (file_type_ == 0) {
    const SString path = QVTFormPath() + DBName(n.GetData());
    if (const auto cached = qvtdb::FindCachedDefinition(path.GetData())) {
      LoadDefinitionFromBytes(cached->Data(), cached->Size(), path.GetData());
    } else {
      LoadDefinitionFileShared(path, true);
    }
  }
  SetRecType(0);
  return FinishOpen();
}

int QVTFile::TBLOpen(SString mainPath, SString formPath, SString dataPath, SString name) {
  if (IsOpenFile()) ThrowAlreadyOpen(qvtdb::kTmAlreadyOpen, name);
  OpenLocalPaths(mainPath, dataPath, name);
  if (file_type_ == 0) LoadDefinitionFileShared(formPath + DBName(name.GetData()), false);
  SetRecType(0);
  return FinishOpen();
}

int QVTFile::TBLReorgOpen(SString mainPath, SString formPath, SString dataPath, SString name) {
  SetReorg();
  if (IsOpenFile()) ThrowAlreadyOpen(qvtdb::kTmAlreadyOpen, name);
  OpenLocalPaths(mainPath, dataPath, name);
  try {
    ReadStoredDefinition(FileHandle::kShareExclusive);
    CloseDataFiles();
  } catch (const QVTFileError&) {
    CloseDataFiles();
    if (file_type_ == 0) LoadDefinitionFileShared(formPath + DBName(name.GetData()), false);
    OpenDataFiles();
    CloseDataFiles();
  }
  if (file_type_ == 0) LoadDefinitionFileShared(formPath + DBName(name.GetData()), false);
  SetRecType(0);
  return FinishOpen();
}

int QVTFile::OpenDataFiles() {
  // Files left open by a failed open (or by DBDOpenRel) are given back first.
  if (record_file_ != nullptr || index_file_ != nullptr) CloseDataFiles();
  const int share =
      IsServer() || reorg_ ? FileHandle::kShareExclusive : FileHandle::kShareDenyNone;
  try {
    record_file_ = UseFile(record_path_.GetData(), share, 0, 0, flags_);
  } catch (const QVTFileError& error) {
    if (error.ErrorCode() != FileHandle::kNotFound) throw;
    if (file_type_ == 0) LoadDefinition(QVTFormPath() + DBName(table_name_.GetData()), false);
    qvtdb::CreateTableFiles(*this);
    record_file_ = UseFile(record_path_.GetData(), share, 0, 0, flags_);
    created_data_files_ = true;
  }
  if (record_file_->GetLen() != record_length_) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmRecordLengthChanged),
                           table_name_.GetData(), record_length_, record_file_->GetLen())
                       .GetData());
  }
  record_pointer_ = record_buffer_.get();
  if (file_type_ == kIsam) DOpenIsam(0, qvtdb::index_access::CacheBuffers(), share);
  locally_open_ = record_file_->IsValid();
  if (locally_open_ == 0) return 1;
  AttachJournal();
  if ((options_ & kOptionExclusive) != 0) {
    record_file_->DisableShare();
    if (index_file_ != nullptr) qvtdb::index_access::DisableShare(index_file_);
    d_trans_on();
    holds_exclusive_transaction_ = true;
  }
  record_file_->OwnLockOwner().name = lock_owner_.name;
  if (file_type_ == kIsam && !repairing_) RepairAfterInterruptedWrite();
  return 0;
}

void QVTFile::AttachJournal() {
  journal_.reset();
  // The table server has its tables to itself, and so has a table of the exclusive
  // option, whose locks hold in this process only.
  if (IsServer() || (options_ & kOptionExclusive) != 0 || record_file_ == nullptr) return;
  journal_ = qvtdb::TableJournal::Open(
      qvtdb::TableJournal::PathFor(data_folder_ + QVTName(table_name_)), record_file_,
      index_file_ != nullptr ? qvtdb::index_access::AsRecordFile(index_file_) : nullptr);
}

int QVTFile::CloseDataFiles() {
  journal_.reset();
  if (record_file_ != nullptr) {
    record_file_->UnlockApplication(&lock_owner_);
    if (holds_exclusive_transaction_ && transaction_nesting_ > 0) d_trans_off();
    holds_exclusive_transaction_ = false;
    LFile* file = record_file_;
    record_file_ = nullptr;
    LClose(file);
  }
  if (index_file_ != nullptr) DCloseIsam();
  locally_open_ = 0;
  // The files' locks and transactions went with them.
  transaction_nesting_ = 0;
  return 0;
}

int QVTFile::Close(bool localOnly) {
  if (!IsClient() || localOnly) return CloseDataFiles();
  if (IsOpenFile() && service_id_ != 0) {
    qvtdb::RequireTableServerLink("QVTFile::Close()").Close(*this);
    service_id_ = 0;
    remote_handle_ = 0;
    locally_open_ = 0;
  }
  return 0;
}

int QVTFile::RemoveFile() {
  if (IsClient()) {
    if (!IsOpenFile() || service_id_ == 0) return 0;
    const int result = qvtdb::RequireTableServerLink("QVTFile::RemoveFile()").RemoveFile(*this);
    service_id_ = 0;
    remote_handle_ = 0;
    locally_open_ = 0;
    return result;
  }
  Close(false);
  // Windows refused to delete a file that another program held open, and so does the
  // platform layer; that refusal is reported instead of being passed off as done.
  auto remove = [](const SString& path) {
    if (FileExistsEx(path.GetData()) != 0 && FileDelete(path.GetData()) == 0) {
      throw QVTFileError(
          (SString("QVTFile::RemoveFile () : ") + path + SString(" : delete failed")).GetData(),
          0);
    }
  };
  if (file_type_ >= kSingleRecord && file_type_ <= kByPosition) remove(record_path_);
  if (file_type_ == kIsam) {
    remove(record_path_);
    remove(index_path_);
  }
  remove(qvtdb::TableJournal::PathFor(data_folder_ + QVTName(table_name_)));
  return 0;
}

int QVTFile::RemoveIsamFile() {
  if (IsClient())
    return qvtdb::RequireTableServerLink("QVTFile::RemoveIsamFile()").RemoveIsamFile(*this);
  const int share =
      IsServer() || reorg_ ? FileHandle::kShareExclusive : FileHandle::kShareDenyNone;
  // An unfinished change in the journal belongs to the old index: it is rolled back now,
  // and the journal starts again with the new one.
  const bool journaled = journal_ != nullptr;
  if (journaled) journal_->Settle();
  journal_.reset();
  if (index_file_ != nullptr) {
    try {
      DCloseIsam();
    } catch (const QVTError&) {
      // The index is replaced anyway.
    }
  }
  DOpenIsam(1, 100, share);
  if (journaled) AttachJournal();
  return 0;
}

IsamFile* QVTFile::DOpenIsam(int create, int buffers, int share) {
  index_path_ = data_folder_ + QVTName(table_name_) + SString(".IDX");
  if (create != 0) qvtdb::index_access::CreateIndex(*this, index_path_, share, buffers);
  index_file_ = qvtdb::index_access::Use(index_path_, FileHandle::kShareDenyNone, buffers, flags_);
  for (int k = 1; k <= key_count_; ++k) {
    keys_[k].SetPath(qvtdb::index_access::AttachPath(index_file_, keys_[k].KeyLength(),
                                                     qvtdb::KeyPathName(table_name_, k),
                                                     &lock_owner_));
  }
  qvtdb::index_access::SetOwnerName(index_file_, lock_owner_.name);
  return index_file_;
}

int QVTFile::DCloseIsam() {
  for (int k = 1; k <= key_count_; ++k) {
    qvtdb::index_access::DetachPath(keys_[k].Path());
    keys_[k].SetPath(nullptr);
  }
  IsamFile* file = index_file_;
  index_file_ = nullptr;
  if (file != nullptr) {
    qvtdb::index_access::UnlockOwner(file, &lock_owner_);
    qvtdb::index_access::Release(file);
  }
  return 0;
}

void QVTFile::RemoteOpen(const char* name, bool reorg) {
  const SString n = FirstTwo(name);
  TableServerLink& link =
      qvtdb::RequireTableServerLink(reorg ? "QVTFile::ReorgOpen()" : "QVTFile::Open()");
  if (!reorg && IsOpenFile()) ThrowAlreadyOpen(qvtdb::kTmAlreadyOpen, n);
  table_name_ = n;
  link.Open(*this, name, reorg);  // service, handle and definition
  SetRecType(0);
  FinishOpen();
}
