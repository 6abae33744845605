// Opening and closing tables: the open through the backend (names and definition, then
// record buffer, then the backend's files), the reorganisation open, the forms with
// explicit folders for a process that serves tables, closing, removing files, and
// recreating an empty index; and the local files' side of these (LocalTableFiles). Missing
// record files are created by table_creation.cpp.
//
//   closed --Open/TBLOpen--> open locally --Close--> closed (the definition stays)
//   closed --Open (client)--> open remotely --Close--> closed
#include <cstring>
#include <utility>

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
#include "Qvtdb/tables/store_unit.h"
#include "Qvtdb/tables/table_backend_internal.h"
#include "Qvtdb/tables/table_creation_internal.h"
#include "Qvtdb/tables/table_definition_internal.h"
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

TableBackend& ModeBackend() {
  return IsTableServerClient() ? TableServerBackend() : LocalTableFilesBackend();
}

}  // namespace qvtdb

using qvtdb::ThrowTableAlreadyOpen;

namespace {

// The definition of the table is loaded: its record buffer, key links and files, and for
// tables of one record that record.
int FinishOpen(QVTFile& table) {
  table.AllocRecordBuffer(table.Definition().HasRecordLink() ? 1 : 0);
  table.Keys().LinkKeyFields();
  switch (table.Definition().FileType()) {
    case QVTFile::kSingleRecord:
    case QVTFile::kSingleRecordToo:
      if (table.Backend().OpenFiles(table) != 0) break;
      table.DRead(nullptr, 0);
      break;
    case QVTFile::kByPosition:
    case QVTFile::kIsam:
      table.Backend().OpenFiles(table);
      table.clearbuf();
      break;
    default:
      throw QVTError(qvtdb::TableMessageText(qvtdb::kTmTypeNotImplemented));
  }
  table.SetRecType(0);
  return 0;
}

SString DefinitionPath(const SString& formPath, const SString& name) {
  return formPath + TableFiles::DBName(name.GetData());
}

}  // namespace

QVTFile::QVTFile() = default;

TableBackend& QVTFile::Backend() { return backend_ != nullptr ? *backend_ : qvtdb::ModeBackend(); }

QVTFile::~QVTFile() {
  try {
    qvtdb::StoreUnit::Leaving(*this);
    if (IsOpenFile() || files_.RecordFile() != nullptr || files_.IndexFile() != nullptr)
      Close(false);
  } catch (const QVTError&) {
    // A destructor cannot report; callers that must know call Close first.
  }
  Backend().Release(*this);
  buffer_.FreeVarTextBuffers();
}

bool LocalTableFiles::ServerOwnsFiles() {
  return qvtdb::IsTableServerProcess() && !qvtdb::SeparateServerFiles();
}

int LocalTableFiles::DataFileShare(bool reorg) {
  return ServerOwnsFiles() || reorg ? FileHandle::kShareExclusive : FileHandle::kShareDenyNone;
}

void LocalTableFiles::OpenLocalPaths(QVTFile& table, const SString& mainPath,
                                     const SString& dataPath, const SString& name) {
  table.Files().SetLocation(name, TableFiles::search_path(mainPath, dataPath, name));
}

void LocalTableFiles::LoadLocalDefinition(QVTFile& table, const SString& name) {
  if (table.Files().IsOpenLocally()) ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpen, name);
  OpenLocalPaths(table, QVTMainPath(), QVTDataPath(), name);
  if (table.Definition().FileType() == 0)
    qvtdb::LoadDefinition(table, DefinitionPath(QVTFormPath(), name), true);
}

int QVTFile::Open(const char* name, bool definitionOnly) {
  if (definitionOnly) {
    // The definition alone comes from the local installation, in client mode as well.
    LocalTableFiles::LoadLocalDefinition(*this, FirstTwo(name));
    SetRecType(0);
    return 0;
  }
  backend_ = &qvtdb::ModeBackend();
  backend_->Open(*this, name, false);
  SetRecType(0);
  return FinishOpen(*this);
}

int QVTFile::ReorgOpen(const char* name) {
  files_.SetReorg();
  definition_.SetShortName(FirstTwo(name));
  backend_ = &qvtdb::ModeBackend();
  backend_->Open(*this, name, true);
  SetRecType(0);
  return FinishOpen(*this);
}

void LocalTableFiles::Open(QVTFile& table, const char* name, bool reorg) {
  const SString n = FirstTwo(name);
  if (!reorg) {
    LoadLocalDefinition(table, n);
    return;
  }
  try {
    table.DBDOpenRel(n.GetData());
    table.Close(false);
  } catch (const QVTFileError&) {
    // No record file yet: create the files from the definition file, then close them.
    CloseDataFiles(table);
    OpenLocalPaths(table, QVTMainPath(), QVTDataPath(), n);
    if (table.Definition().FileType() == 0)
      qvtdb::LoadDefinition(table, DefinitionPath(QVTFormPath(), n), true);
    OpenDataFiles(table);
    CloseDataFiles(table);
  }
  if (table.Files().IsOpenLocally()) ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpenReorg, n);
  OpenLocalPaths(table, QVTMainPath(), QVTDataPath(), n);
  if (table.Definition().FileType() == 0) {
    const SString path = DefinitionPath(QVTFormPath(), n);
    if (const auto cached = qvtdb::FindCachedDefinition(path.GetData())) {
      qvtdb::LoadDefinitionFromBytes(table, cached->Data(), cached->Size(), path.GetData());
    } else {
      qvtdb::LoadDefinitionFileShared(table, path, true);
    }
  }
}

int LocalTableFiles::OpenFiles(QVTFile& table) { return OpenDataFiles(table); }

int QVTFile::TBLOpen(SString mainPath, SString formPath, SString dataPath, SString name) {
  if (IsOpenFile()) ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpen, name);
  LocalTableFiles::OpenLocalPaths(*this, mainPath, dataPath, name);
  if (definition_.FileType() == 0)
    qvtdb::LoadDefinitionFileShared(*this, DefinitionPath(formPath, name), false);
  SetRecType(0);
  return FinishOpen(*this);
}

int QVTFile::TBLReorgOpen(SString mainPath, SString formPath, SString dataPath, SString name) {
  files_.SetReorg();
  if (IsOpenFile()) ThrowTableAlreadyOpen(qvtdb::kTmAlreadyOpen, name);
  LocalTableFiles::OpenLocalPaths(*this, mainPath, dataPath, name);
  try {
    qvtdb::ReadStoredDefinition(*this, FileHandle::kShareExclusive);
    LocalTableFiles::CloseDataFiles(*this);
  } catch (const QVTFileError&) {
    LocalTableFiles::CloseDataFiles(*this);
    if (definition_.FileType() == 0)
      qvtdb::LoadDefinitionFileShared(*this, DefinitionPath(formPath, name), false);
    LocalTableFiles::OpenDataFiles(*this);
    LocalTableFiles::CloseDataFiles(*this);
  }
  if (definition_.FileType() == 0)
    qvtdb::LoadDefinitionFileShared(*this, DefinitionPath(formPath, name), false);
  SetRecType(0);
  return FinishOpen(*this);
}

int LocalTableFiles::OpenDataFiles(QVTFile& table) {
  TableFiles& files = table.Files();
  const TableDefinition& definition = table.Definition();
  // Files left open by a failed open (or by DBDOpenRel) are given back first.
  if (files.RecordFile() != nullptr || files.IndexFile() != nullptr) CloseDataFiles(table);
  // Files a store holds since a table object of them closed in it are taken over with the
  // store's transaction: files of its own would wait for the locks the store holds.
  if (!files.IsReorg() && qvtdb::StoreUnit::TakeOverHeld(table)) return 0;
  const int share = DataFileShare(files.IsReorg());
  try {
    files.SetRecordFile(
        UseFile(files.RecordFilePath().GetData(), share, 0, 0, definition.GetFileFlags()));
  } catch (const QVTFileError& error) {
    if (error.ErrorCode() != FileHandle::kNotFound) throw;
    if (definition.FileType() == 0)
      qvtdb::LoadDefinition(table, DefinitionPath(QVTFormPath(), files.TableName()), false);
    qvtdb::CreateTableFiles(table);
    // The definition may have been loaded just now: its flags count.
    files.SetRecordFile(
        UseFile(files.RecordFilePath().GetData(), share, 0, 0, definition.GetFileFlags()));
    files.SetCreatedDataFiles();
  }
  LFile* records = files.RecordFile();
  if (records->GetLen() != definition.RecordLength()) {
    throw QVTError(sformat(qvtdb::TableMessageText(qvtdb::kTmRecordLengthChanged),
                           files.TableName().GetData(), definition.RecordLength(),
                           records->GetLen())
                       .GetData());
  }
  if (definition.FileType() == QVTFile::kIsam)
    DOpenIsam(table, 0, qvtdb::index_access::CacheBuffers(), share);
  files.SetOpenLocally(records->Handle().IsValid() != 0);
  if (!files.IsOpenLocally()) return 1;
  AttachJournal(table);
  if ((definition.Options() & QVTFile::kOptionExclusive) != 0) {
    records->Handle().DisableShare();
    if (files.IndexFile() != nullptr) qvtdb::index_access::DisableShare(files.IndexFile());
    table.Locks().d_trans_on();
    files.SetHoldsExclusiveTransaction(true);
  }
  records->OwnLockOwner().name = table.Locks().Owner().name;
  if (definition.FileType() == QVTFile::kIsam && !files.IsRepairing())
    RepairAfterInterruptedWrite(table);
  return 0;
}

void LocalTableFiles::AttachJournal(QVTFile& table) {
  TableFiles& files = table.Files();
  files.SetJournal(nullptr);
  // The table server keeps what its clients' transactions overwrite itself (it watches
  // the files' writes, as a journal would), and a table of the exclusive option has its
  // files to itself, its locks holding in this process only.
  if (TableFiles::IsServer() || (table.Definition().Options() & QVTFile::kOptionExclusive) != 0 ||
      files.RecordFile() == nullptr)
    return;
  files.SetJournal(qvtdb::TableJournal::Open(
      files.JournalPath(), files.RecordFile(),
      files.IndexFile() != nullptr ? qvtdb::index_access::AsRecordFile(files.IndexFile())
                                   : nullptr));
}

int LocalTableFiles::CloseDataFiles(QVTFile& table) {
  TableFiles& files = table.Files();
  files.SetJournal(nullptr);
  if (files.RecordFile() != nullptr) {
    files.RecordFile()->Handle().UnlockApplication(&table.Locks().Owner());
    if (files.HoldsExclusiveTransaction() && files.TransactionNesting() > 0)
      table.Locks().d_trans_off();
    files.SetHoldsExclusiveTransaction(false);
    LFile* file = files.RecordFile();
    files.SetRecordFile(nullptr);
    LClose(file);
  }
  if (files.IndexFile() != nullptr) DCloseIsam(table);
  files.SetOpenLocally(false);
  // The files' locks and transactions went with them.
  files.SetTransactionNesting(0);
  return 0;
}

int QVTFile::Close(bool localOnly) {
  qvtdb::StoreUnit::Leaving(*this);
  if (localOnly) return LocalTableFiles::CloseDataFiles(*this);
  return Backend().Close(*this);
}

int LocalTableFiles::Close(QVTFile& table) { return CloseDataFiles(table); }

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
  const std::int32_t type = table.Definition().FileType();
  const TableFiles& files = table.Files();
  if (type >= QVTFile::kSingleRecord && type <= QVTFile::kByPosition) remove(files.RecordFilePath());
  if (type == QVTFile::kIsam) {
    remove(files.RecordFilePath());
    remove(files.IndexFilePath());
  }
  remove(files.JournalPath());
  return 0;
}

int QVTFile::RemoveIsamFile() { return Backend().RemoveIsamFile(*this); }

int LocalTableFiles::RemoveIsamFile(QVTFile& table) {
  TableFiles& files = table.Files();
  const int share = DataFileShare(files.IsReorg());
  // An unfinished change in the journal belongs to the old index: it is rolled back now,
  // and the journal starts again with the new one.
  const bool journaled = files.Journal() != nullptr;
  if (journaled) files.Journal()->Settle();
  files.SetJournal(nullptr);
  if (files.IndexFile() != nullptr) {
    try {
      DCloseIsam(table);
    } catch (const QVTError&) {
      // The index is replaced anyway.
    }
  }
  DOpenIsam(table, 1, 100, share);
  if (journaled) AttachJournal(table);
  return 0;
}

IsamFile* LocalTableFiles::DOpenIsam(QVTFile& table, int create, int buffers, int share) {
  TableFiles& files = table.Files();
  files.SetIndexFilePath(files.DataFolder() + TableFiles::QVTName(files.TableName()) +
                         SString(".IDX"));
  const SString& path = files.IndexFilePath();
  if (create != 0) qvtdb::index_access::CreateIndex(table, path, share, buffers);
  IsamFile* index = qvtdb::index_access::Use(path, FileHandle::kShareDenyNone, buffers,
                                             table.Definition().GetFileFlags());
  AttachIsam(table, index);
  return index;
}

void LocalTableFiles::AttachIsam(QVTFile& table, IsamFile* index) {
  TableFiles& files = table.Files();
  TableKeys& keys = table.Keys();
  LockOwner& owner = table.Locks().Owner();
  files.SetIndexFile(index);
  for (int k = 1; k <= keys.KeyCount(); ++k) {
    keys.Key(k).SetPath(qvtdb::index_access::AttachPath(
        index, keys.Key(k).KeyLength(), qvtdb::KeyPathName(files.TableName(), k), &owner));
  }
  qvtdb::index_access::SetOwnerName(index, owner.name);
}

namespace {

// The table lets go of its index file (its key paths and record locks) and answers it,
// still used.
IsamFile* DetachIsam(QVTFile& table) {
  TableKeys& keys = table.Keys();
  for (int k = 1; k <= keys.KeyCount(); ++k) {
    qvtdb::index_access::DetachPath(keys.Key(k).Path());
    keys.Key(k).SetPath(nullptr);
  }
  IsamFile* file = table.Files().IndexFile();
  table.Files().SetIndexFile(nullptr);
  if (file != nullptr) qvtdb::index_access::UnlockOwner(file, &table.Locks().Owner());
  return file;
}

}  // namespace

int LocalTableFiles::DCloseIsam(QVTFile& table) {
  if (IsamFile* file = DetachIsam(table)) qvtdb::index_access::Release(file);
  return 0;
}

HeldTableFiles LocalTableFiles::HandOverHeld(QVTFile& table) {
  TableFiles& files = table.Files();
  HeldTableFiles held;
  qvtdb::TableJournal* journal = files.Journal();
  if (journal == nullptr || files.RecordFile() == nullptr) {
    // Without a journal the change cannot be held: the store's level ends here.
    const int kept = files.HoldsExclusiveTransaction() ? 1 : 0;
    while (files.TransactionNesting() > kept) table.Locks().d_trans_off();
    return held;
  }
  journal->Hold();
  // Every level ends, the store's and any the table's user left open: the pages and
  // headers are written, the journal stays unfinished and the locks held.
  while (files.TransactionNesting() > 0) table.Locks().d_trans_off();
  // The journal goes last: until then a failure leaves it to the table, whose change the
  // caller then takes back through it.
  files.RecordFile()->Handle().UnlockApplication(&table.Locks().Owner());
  held.index = DetachIsam(table);
  held.records = files.RecordFile();
  files.SetRecordFile(nullptr);
  held.journal = files.TakeJournal();
  files.SetOpenLocally(false);
  return held;
}

bool LocalTableFiles::TakeOverHeld(QVTFile& table, HeldTableFiles& held) {
  TableFiles& files = table.Files();
  const TableDefinition& definition = table.Definition();
  if (held.journal == nullptr || held.records == nullptr ||
      held.records->GetName() != files.RecordFilePath() ||
      (definition.FileType() == QVTFile::kIsam) != (held.index != nullptr) ||
      held.records->GetLen() != definition.RecordLength())
    return false;
  files.SetRecordFile(std::exchange(held.records, nullptr));
  if (held.index != nullptr) AttachIsam(table, std::exchange(held.index, nullptr));
  files.SetOpenLocally(true);
  files.SetJournal(std::move(held.journal));
  files.RecordFile()->OwnLockOwner().name = table.Locks().Owner().name;
  return true;
}

void LocalTableFiles::ReleaseHeld(HeldTableFiles& held) {
  held.journal.reset();  // detaches from the files before they close
  if (held.index != nullptr) qvtdb::index_access::Release(held.index);
  if (held.records != nullptr) LClose(held.records);
  held.index = nullptr;
  held.records = nullptr;
}
