// Opening and closing tables: the open through the backend (names and definition, then
// record buffer, then the backend's files), the reorganisation open, the forms with
// explicit folders for a process that serves tables, closing, removing files, and
// recreating an empty index; and the local files' side of these (LocalTableFiles). Missing
// record files are created by table_creation.cpp.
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
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_creation_internal.h"
#include "Qvtdb/tables/table_messages.h"

namespace {

SString FirstTwo(const char* name) { return SString(name != nullptr ? name : "").Left(2); }

}  // namespace

namespace qvtdb {

[[noreturn]] void ThrowTableAlreadyOpen(TableMessage message, const SString& name) {
  throw QVTError(sformat(TableMessageText(message), name.GetData()).GetData());
}

TableBackend& LocalTableFilesBackend() {
  static LocalTableFiles files;
  return files;
}

}  // namespace qvtdb

using qvtdb::ThrowTableAlreadyOpen;

QVTFile::QVTFile() = default;

QVTFile::~QVTFile() {
  try {
    if (IsOpenFile() || record_file_ != nullptr || index_file_ != nullptr) Close(false);
  } catch (const QVTError&) {
    // A destructor cannot report; callers that must know call Close first.
  }
  Backend().Release(*this);
  FreeVarTextBuffers();
  ClearSelectList();
}

bool QVTFile::IsClient() { return qvtdb::IsTableServerClient(); }
bool QVTFile::IsServer() { return qvtdb::IsTableServerProcess(); }

bool QVTFile::ServerOwnsFiles() {
  return qvtdb::IsTableServerProcess() && !qvtdb::SeparateServerFiles();
}

int QVTFile::DataFileShare(bool reorg) {
  return ServerOwnsFiles() || reorg ? FileHandle::kShareExclusive : FileHandle::kShareDenyNone;
}

TableBackend& QVTFile::Backend() {
  return IsClient() ? qvtdb::TableServerBackend() : qvtdb::LocalTableFilesBackend();
}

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
      if (Backend().OpenFiles(*this) != 0) break;
      DRead(nullptr, 0);
      break;
    case kByPosition:
    case kIsam:
      Backend().OpenFiles(*this);
      clearbuf();
      break;
    default:
      throw QVTError(qvtdb::TableMessageText(qvtdb::kTmTypeNotImplemented));
  }
  SetRecType(0);
  return 0;
}

void QVTFile::LoadLocalDefinition(const SString& name) {
  if (locally_open_ != 0) ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpen, name);
  OpenLocalPaths(QVTMainPath(), QVTDataPath(), name);
  if (file_type_ == 0) LoadDefinition(QVTFormPath() + DBName(name.GetData()), true);
}

int QVTFile::Open(const char* name, bool definitionOnly) {
  if (definitionOnly) {
    // The definition alone comes from the local installation, in client mode as well.
    LoadLocalDefinition(FirstTwo(name));
    SetRecType(0);
    return 0;
  }
  Backend().Open(*this, name, false);
  SetRecType(0);
  return FinishOpen();
}

int QVTFile::ReorgOpen(const char* name) {
  SetReorg();
  short_name_ = FirstTwo(name);
  Backend().Open(*this, name, true);
  SetRecType(0);
  return FinishOpen();
}

void LocalTableFiles::Open(QVTFile& table, const char* name, bool reorg) {
  const SString n = FirstTwo(name);
  if (!reorg) {
    table.LoadLocalDefinition(n);
    return;
  }
  try {
    table.DBDOpenRel(n.GetData());
    table.Close(false);
  } catch (const QVTFileError&) {
    // No record file yet: create the files from the definition file, then close them.
    table.CloseDataFiles();
    table.OpenLocalPaths(QVTMainPath(), QVTDataPath(), n);
    if (table.file_type_ == 0) table.LoadDefinition(QVTFormPath() + QVTFile::DBName(n.GetData()), true);
    table.OpenDataFiles();
    table.CloseDataFiles();
  }
  if (table.locally_open_ != 0) ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpenReorg, n);
  table.OpenLocalPaths(QVTMainPath(), QVTDataPath(), n);
  if (table.file_type_ == 0) {
    const SString path = QVTFormPath() + QVTFile::DBName(n.GetData());
    if (const auto cached = qvtdb::FindCachedDefinition(path.GetData())) {
      table.LoadDefinitionFromBytes(cached->Data(), cached->Size(), path.GetData());
    } else {
      table.LoadDefinitionFileShared(path, true);
    }
  }
}

int LocalTableFiles::OpenFiles(QVTFile& table) { return table.OpenDataFiles(); }

int QVTFile::TBLOpen(SString mainPath, SString formPath, SString dataPath, SString name) {
  if (IsOpenFile()) ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpen, name);
  OpenLocalPaths(mainPath, dataPath, name);
  if (file_type_ == 0) LoadDefinitionFileShared(formPath + DBName(name.GetData()), false);
  SetRecType(0);
  return FinishOpen();
}

int QVTFile::TBLReorgOpen(SString mainPath, SString formPath, SString dataPath, SString name) {
  SetReorg();
  if (IsOpenFile()) ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpen, name);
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
  const int share = DataFileShare(reorg_);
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
  // The table server keeps what its clients' transactions overwrite itself (it watches
  // the files' writes, as a journal would), and a table of the exclusive option has its
  // files to itself, its locks holding in this process only.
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
  if (localOnly) return CloseDataFiles();
  return Backend().Close(*this);
}

int LocalTableFiles::Close(QVTFile& table) { return table.CloseDataFiles(); }

void LocalTableFiles::Release(QVTFile& /*table*/) {}

int QVTFile::RemoveFile() { return Backend().RemoveFile(*this); }

int LocalTableFiles::RemoveFile(QVTFile& table) {
  table.Close(false);
  // Windows refused to delete a file that another program held open, and so does the
  // platform layer; that refusal is reported instead of being passed off as done.
  auto remove = [](const SString& path) {
    if (FileExistsEx(path.GetData()) != 0 && FileDelete(path.GetData()) == 0) {
      throw QVTFileError(
          (SString("QVTFile::RemoveFile () : ") + path + SString(" : delete failed")).GetData(),
          0);
    }
  };
  if (table.file_type_ >= QVTFile::kSingleRecord && table.file_type_ <= QVTFile::kByPosition)
    remove(table.record_path_);
  if (table.file_type_ == QVTFile::kIsam) {
    remove(table.record_path_);
    remove(table.index_path_);
  }
  remove(qvtdb::TableJournal::PathFor(table.data_folder_ + QVTFile::QVTName(table.table_name_)));
  return 0;
}

int QVTFile::RemoveIsamFile() { return Backend().RemoveIsamFile(*this); }

int LocalTableFiles::RemoveIsamFile(QVTFile& table) {
  const int share = QVTFile::DataFileShare(table.reorg_);
  // An unfinished change in the journal belongs to the old index: it is rolled back now,
  // and the journal starts again with the new one.
  const bool journaled = table.journal_ != nullptr;
  if (journaled) table.journal_->Settle();
  table.journal_.reset();
  if (table.index_file_ != nullptr) {
    try {
      table.DCloseIsam();
    } catch (const QVTError&) {
      // The index is replaced anyway.
    }
  }
  table.DOpenIsam(1, 100, share);
  if (journaled) table.AttachJournal();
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
