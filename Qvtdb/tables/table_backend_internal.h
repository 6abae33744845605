// TableBackend: where a table object's records live. QVTFile keeps what a program sees of a
// table (definition, record buffer, current record, key values, selections) and hands every
// operation on the stored records to its backend:
//   LocalTableFiles     the record and index files of the local installation (the members
//                       are defined beside the table operations they serve, in the
//                       qvtfile_*.cpp files)
//   the server backend  a table server, through the process's TableServerLink
//                       (table_server_backend.cpp)
// Both are one object per process. A table takes the one of the process's mode
// (SetQVTDBClientFlag, qvtdb::ModeBackend) when it opens and keeps it (QVTFile::Backend).
// The backends reach the table through its collaborators (qvtfile.h), as any caller does.
//
// Each member does one table operation for `table` and answers as the QVTFile member of
// that name does (qvtfile.h): reads make the record current or drop it, writes leave the
// written record current, results are the operations' results.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/tables/table_messages.h"

class CallBackApp;
class IsamFile;
class LFile;
class QVTFile;
class QVTFileInfo;
class SingleSelection;
namespace qvtdb {
class TableJournal;
}  // namespace qvtdb

class TableBackend {
 public:
  // ---- Opening and closing ----

  // Names, paths and definition of the table `name` (reorg: the reorganisation open); the
  // table then lays out its buffer and calls OpenFiles.
  virtual void Open(QVTFile& table, const char* name, bool reorg) = 0;
  // The record and index files, once the buffer is laid out; 0 when open.
  virtual int OpenFiles(QVTFile& table) = 0;
  virtual int Close(QVTFile& table) = 0;
  // The table object goes: whatever the backend still holds for it is given back (errors
  // are lost).
  virtual void Release(QVTFile& table) = 0;
  virtual int RemoveFile(QVTFile& table) = 0;
  virtual int RemoveIsamFile(QVTFile& table) = 0;

  // ---- Reading ----

  // The record at `position` is to become current: 0 when it is in the buffer (and its
  // key values remembered), else 1.
  virtual int LoadRecord(QVTFile& table, std::int64_t position) = 0;
  virtual int DRead(QVTFile& table, std::int64_t* position, int lockFlag) = 0;
  virtual int Read(QVTFile& table, int keyPath, const void* key, std::int64_t position,
                   bool orNext) = 0;
  // Searches key path keyPath for keyBytes at the current record; 0 and its position in
  // *found, or not 0.
  virtual int SearchKeyPath(QVTFile& table, int keyPath, const char* keyBytes,
                            std::int64_t* found) = 0;
  virtual int ReadNext(QVTFile& table) = 0;
  virtual int ReadNextWithFilter(QVTFile& table) = 0;
  virtual int NextDataRecord(QVTFile& table, std::int64_t* position) = 0;
  // The table's bounds of a sequential read changed.
  virtual void BoundsChanged(QVTFile& table) = 0;

  // ---- Writing ----

  virtual int DWrite(QVTFile& table, std::int64_t* position) = 0;
  virtual int Write(QVTFile& table, std::int64_t* position) = 0;
  // REQUIRES: a current record.
  virtual int Delete(QVTFile& table) = 0;
  // key: the first key path's key bytes.
  virtual int IsUniq(QVTFile& table, const char* key) = 0;
  virtual int ReIndexRecord(QVTFile& table, std::int64_t position) = 0;
  // The table has zeroed its buffer.
  virtual void BufferCleared(QVTFile& table) = 0;

  // ---- Locks, transactions, free list, statistics ----

  virtual void TransOn(QVTFile& table) = 0;
  virtual void TransOff(QVTFile& table) = 0;
  virtual int Lock(QVTFile& table, std::int64_t position) = 0;
  virtual int UnLock(QVTFile& table, std::int64_t position) = 0;
  virtual void UnLockApplication(QVTFile& table) = 0;
  virtual int LoopLock(QVTFile& table, CallBackApp* app) = 0;
  virtual SString QueryLockOwner(QVTFile& table, std::int64_t position) = 0;
  virtual SString QueryFileLocks(QVTFile& table, bool all) = 0;
  virtual void ClearFreeRecs(QVTFile& table) = 0;
  virtual void GetFree(QVTFile& table, std::int64_t* position) = 0;
  virtual void SetFree(QVTFile& table, std::int64_t position) = 0;
  virtual int GetStatusCounter(QVTFile& table) = 0;
  virtual void FileInfo(QVTFile& table, QVTFileInfo& info) = 0;

  // ---- Filters of ReadNextWithFilter ----

  virtual void AddFilter(QVTFile& table, const SingleSelection& selection) = 0;
  virtual void ClearFilter(QVTFile& table) = 0;

  // ---- The script interface (qvtfile_script.h) ----

  // Reads by key number and key texts; a status of dvdb_server.h.
  virtual int ReadKeyValues(QVTFile& table, int keyNo, int count, const SString* values) = 0;
  // Steps along the reading key path; REQUIRES: a current record. A status.
  virtual int Move(QVTFile& table, int steps) = 0;

 protected:
  ~TableBackend() = default;
};

namespace qvtdb {

// The process's two backends, and the one of the process's mode (for a table opening).
TableBackend& LocalTableFilesBackend();
TableBackend& TableServerBackend();
TableBackend& ModeBackend();

// QVTError with the message's text for the table `name` (kTmAlreadyOpen and
// kTmAlreadyOpenReorg).
[[noreturn]] void ThrowTableAlreadyOpen(TableMessage message, const SString& name);

}  // namespace qvtdb

// A table's local files with its held journal transaction, taken from a table object
// that closed inside a store (store_unit.h): the store ends the transaction with its other
// tables and closes the files afterwards (LocalTableFiles::HandOverHeld).
struct HeldTableFiles {
  std::unique_ptr<qvtdb::TableJournal> journal;
  LFile* records = nullptr;  // one use of each file, given back by ReleaseHeld
  IsamFile* index = nullptr;
};

// The local implementation; its members are defined beside the operations they serve.
class LocalTableFiles final : public TableBackend {
 public:
  // ---- Steps of the local operations, shared by them and the table object ----

  // The open record file; raises kTmNotOpen for `operation` when there is none.
  static LFile& RecordFileOf(const QVTFile& table, const char* operation);
  // Raises kTmNoSuchKeyPath for `operation` when k names no key path.
  static void CheckKeyPath(const QVTFile& table, int k, const char* operation);
  // Key path k becomes the reading key path and its key bytes go to keyBytes: from key,
  // or when that is null from the record buffer. QVTError for a key path that is not.
  static void PrepareReadKey(QVTFile& table, int k, const void* key, char* keyBytes);
  // Names the files of table `name` in its folder from the path list.
  static void OpenLocalPaths(QVTFile& table, const SString& mainPath, const SString& dataPath,
                             const SString& name);
  // Paths and definition of the table `name` in the local installation; QVTError when the
  // table is open here already.
  static void LoadLocalDefinition(QVTFile& table, const SString& name);
  static int OpenDataFiles(QVTFile& table);
  static int CloseDataFiles(QVTFile& table);
  static IsamFile* DOpenIsam(QVTFile& table, int create, int buffers, int share);
  static int DCloseIsam(QVTFile& table);
  // The table's key paths on its index file `index`.
  static void AttachIsam(QVTFile& table, IsamFile* index);
  // A table of a store closes: its transaction ends with the journal unfinished and the
  // locks kept, and its journal and files go to the store; the table is left without
  // files. A table without a journal hands over nothing: its change stands as it is.
  static HeldTableFiles HandOverHeld(QVTFile& table);
  // The table, opening the files the store holds, takes them over and goes on with their
  // held transaction; false when `held` is of other files.
  static bool TakeOverHeld(QVTFile& table, HeldTableFiles& held);
  // Closes what the store held (its transaction ended).
  static void ReleaseHeld(HeldTableFiles& held);
  // The journal of the table's files (qvtdb::TableJournal), for tables that other
  // processes may have open; without one, a killed writer's half change waits for the
  // repair at the next exclusive open.
  static void AttachJournal(QVTFile& table);
  // The share code of the record and index files: exclusive for a reorganisation and for
  // a table server that owns its files, else open to other processes (and table objects).
  static int DataFileShare(bool reorg);
  // The table server's process that shares one file object per file among its table
  // objects, and so opens the files exclusively (SetSeparateServerFiles off).
  static bool ServerOwnsFiles();
  // table_repair.cpp: rebuilds the index when a writer died inside a transaction and
  // the table can be had exclusively; otherwise leaves it as it is.
  static void RepairAfterInterruptedWrite(QVTFile& table);
  // A transaction level on the local files; the end of a level after an error (the index
  // may then be incomplete, so the table stays marked for repair), and the outermost end.
  static void BeginTransaction(QVTFile& table);
  static void AbandonTransaction(QVTFile& table);
  static void EndTransaction(QVTFile& table);
  // The buffer's record bytes to the record file at *position (null: the table kind's own
  // place), in the stored form; the write's last step, which Write and DWrite share: the
  // table's store unit was joined by the table object's member that started the write.
  static int StoreRecordBytes(QVTFile& table, std::int64_t* position);
  static std::int64_t WriteIsamRecord(QVTFile& table);
  static int FreeRecord(QVTFile& table, std::int64_t position);

  // ---- The backend ----

  void Open(QVTFile& table, const char* name, bool reorg) override;
  int OpenFiles(QVTFile& table) override;
  int Close(QVTFile& table) override;
  void Release(QVTFile& table) override;
  int RemoveFile(QVTFile& table) override;
  int RemoveIsamFile(QVTFile& table) override;
  int LoadRecord(QVTFile& table, std::int64_t position) override;
  int DRead(QVTFile& table, std::int64_t* position, int lockFlag) override;
  int Read(QVTFile& table, int keyPath, const void* key, std::int64_t position,
           bool orNext) override;
  int SearchKeyPath(QVTFile& table, int keyPath, const char* keyBytes,
                    std::int64_t* found) override;
  int ReadNext(QVTFile& table) override;
  int ReadNextWithFilter(QVTFile& table) override;
  int NextDataRecord(QVTFile& table, std::int64_t* position) override;
  void BoundsChanged(QVTFile& table) override;
  int DWrite(QVTFile& table, std::int64_t* position) override;
  int Write(QVTFile& table, std::int64_t* position) override;
  int Delete(QVTFile& table) override;
  int IsUniq(QVTFile& table, const char* key) override;
  int ReIndexRecord(QVTFile& table, std::int64_t position) override;
  void BufferCleared(QVTFile& table) override;
  void TransOn(QVTFile& table) override;
  void TransOff(QVTFile& table) override;
  int Lock(QVTFile& table, std::int64_t position) override;
  int UnLock(QVTFile& table, std::int64_t position) override;
  void UnLockApplication(QVTFile& table) override;
  int LoopLock(QVTFile& table, CallBackApp* app) override;
  SString QueryLockOwner(QVTFile& table, std::int64_t position) override;
  SString QueryFileLocks(QVTFile& table, bool all) override;
  void ClearFreeRecs(QVTFile& table) override;
  void GetFree(QVTFile& table, std::int64_t* position) override;
  void SetFree(QVTFile& table, std::int64_t position) override;
  int GetStatusCounter(QVTFile& table) override;
  void FileInfo(QVTFile& table, QVTFileInfo& info) override;
  void AddFilter(QVTFile& table, const SingleSelection& selection) override;
  void ClearFilter(QVTFile& table) override;
  int ReadKeyValues(QVTFile& table, int keyNo, int count, const SString* values) override;
  int Move(QVTFile& table, int steps) override;
};
