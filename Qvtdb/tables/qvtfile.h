// QVTFile, the table object: one table of the database as programs see it. It holds the
// table definition (up to three record types, each a table of DBFields, and the key paths
// as QVTKey definitions), one record buffer into which every field points, the current
// record, the selection list and the bounds of a sequential read, and either the open
// record and index files of the local installation or a handle at a table server.
//
// Every operation on the stored records goes to the table's backend
// (table_backend_internal.h): the local files, or in client mode a table server through
// the process's TableServerLink (table_server_link.h, table_server_backend.cpp).
//
// The members are implemented by job, each file with the local files' side of its
// operations: definition and stored form (table_definition*.cpp), record buffer layout
// (record_buffer.cpp), opening and closing (qvtfile_open.cpp, with the creation of missing
// tables in table_creation.cpp), reading (qvtfile_read.cpp), writing (qvtfile_write.cpp),
// locks and transactions (qvtfile_lock.cpp), key values (qvtfile_keys.cpp), selections and
// filters (qvtfile_select.cpp), the script interface (qvtfile_script.cpp, over the class
// QVTFileScript).
//
// A table object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtcom/base/dlist.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtdb/export.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/qvtdbkey.h"
#include "Qvtdb/fields/qvtkey.h"
#include "Qvtdb/files/lock_owner.h"
#include "Qvtdb/index/key_limits.h"
#include "Qvtdb/tables/dvdb_server.h"

class CallBackApp;
class IsamFile;
class LocalTableFiles;
class LFile;
class QVTFileInfo;
class QVTFileScript;
class QVTMemFile;
class RemoteTableBackend;
class SingleSelection;
class TableBackend;
namespace qvtdb {
class TableJournal;
}  // namespace qvtdb

// What DBInfo reports: the current record type's fields and the record buffer.
struct QVTDBInfo {
  std::int32_t field_count = 0;
  DBField* fields = nullptr;
  char* record_buffer = nullptr;
};

class QVTDB_API QVTFile : public persistent, public DVDBServer {
 public:
  QVT_STORED_CLASS(QVTFile)

  // File types.
  static constexpr std::int32_t kSingleRecord = 1;
  static constexpr std::int32_t kSingleRecordToo = 2;
  static constexpr std::int32_t kByPosition = 3;
  static constexpr std::int32_t kIsam = 6;
  // Access modes.
  static constexpr std::int32_t kAccessOneRecord = 1;
  static constexpr std::int32_t kAccessFixed = 2;
  static constexpr std::int32_t kAccessVariable = 3;
  // Bits of the flags and the options.
  static constexpr std::int32_t kFlagPreviousGeneration = 1;
  static constexpr std::int32_t kOptionExclusive = 1;
  static constexpr int kRecordTypeSlots = 3;

  // No definition (file type 0), no names, buffers or files; no current record.
  QVTFile();
  // Closes the table (errors of that close are lost: call Close first where they matter)
  // and frees everything.
  ~QVTFile() override;
  QVTFile(const QVTFile&) = delete;
  QVTFile& operator=(const QVTFile&) = delete;

  // ---- Definition (table_definition.cpp) ----

  // The table definition: items 1-22 in binary or text form ("QVTFile" ... "End QVTFile"
  // in text). Loading checks the definition as a whole before it replaces anything, so a
  // damaged definition throws QVTError and leaves the object as it was.
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // n + 1 empty fields (type 6) for record-type slot 0-2, which becomes current.
  void AllocDBFields(int slot, int n);
  // n + 1 empty key definitions; key path count n.
  void AllocKeys(int n);
  // Makes record type t current; QVTError "Invalid Record Type" when it is not defined.
  void SetRecType(int t);
  int RecTypeCount() const;

  // Reads a definition file: 4-byte length, then the binary definition. Allocates the
  // record buffer. Throws the file's error, or QVTError when the file is damaged,
  // truncated or too large. Returns 0.
  int DBDOpen(const char* path);
  // Loads the definition stored in the user block of the table's record file and keeps
  // that file open (ReorgOpen closes it). Returns null.
  const char* DBDOpenRel(const char* name);
  // True when the definitions differ in a way that needs a reorganisation.
  bool DBDCompare(QVTFile& other);
  // The symbol file of record type t: "SYMBOLE", then one symbol name per field. Returns 0.
  int WriteSymbolFile(SString& path, int t);

  // Record and index file base name: "QVT1" + a two-letter name + "00", "QVT1" + a
  // four-letter name; any other name unchanged; all upper case.
  static SString QVTName(SString name);
  // The definition file name: "AA.DB" for AA, AABB and QVT1AA00; other names unchanged.
  static SString DBName(const char* name);

  bool IsExtendedFile() const;

  // ---- Record buffer (record_buffer.cpp) ----

  // Lays out the record buffer for the definition (link, type byte, fields of all three
  // record types over one area). Throws QVTError when the definition does not fit it.
  void AllocRecordBuffer(int withLink);
  // Gives every key definition its buffers and links its fields to record type 0.
  void LinkKeyFields();
  void FreeVarTextBuffers();
  // Bitwise complement of every text byte but 255 (encrypted tables); its own inverse.
  void InvertTextFields();
  // Previous-generation tables: fields to and from the OEM code page, in place.
  void FieldsToOem();
  void FieldsFromOem();
  // Zeroes the record buffer (and, in client mode, the server's).
  void clearbuf();

  std::int64_t GetRecordLink() const;
  void SetRecordLink(std::int64_t link);

  // ---- Opening and closing (qvtfile_open.cpp) ----

  // Opens the table named by the first two characters of name; with definitionOnly the
  // definition is loaded and no file opened. Returns 0; failures throw.
  int Open(const char* name, bool definitionOnly = false);
  // Opens exclusively with the definition stored in the record file.
  int ReorgOpen(const char* name);
  // The forms for a process that serves tables, with explicit folders; the whole name is
  // the short name and the definition cache is not used.
  int TBLOpen(SString mainPath, SString formPath, SString dataPath, SString name);
  int TBLReorgOpen(SString mainPath, SString formPath, SString dataPath, SString name);
  int Close(bool localOnly = false);
  // Closes the table and deletes its files.
  int RemoveFile();
  // Replaces the index file by a new, empty one with all key paths.
  int RemoveIsamFile();
  IsamFile* DOpenIsam(int create, int buffers, int share);
  int DCloseIsam();

  // The folder of a table's files from the path list "Pfade.cfg" (path_list.h).
  static SString search_path(SString mainPath, SString dataPath, SString name);
  // The next search_path reads "Pfade.cfg" again.
  static void ReloadVolumes();

  bool IsOpenFile() const { return locally_open_ != 0 || remote_handle_ != 0; }
  static bool IsClient();
  static bool IsServer();
  bool IsReorg() const { return reorg_; }
  bool SetReorg() { return reorg_ = true; }

  // ---- Reading (qvtfile_read.cpp); results 0 read and current, 1 none ----

  // Keyed read along keyPath (0: by position).
  int Read(int keyPath, const void* key, std::int64_t position, bool orNext = false);
  // Read, then LoopLock when a record was read.
  int ReadNet(int keyPath, const void* key, std::int64_t position, CallBackApp* app,
              bool orNext = false);
  int ReadKeyPath(int keyPath);
  int ReadNext();
  int ReadLast();
  int ReadNextWithFilter();
  int ReadRecno(std::int64_t* position);
  // The record at a link: 0 read, 58 (kMsgWrongPosition) when the link names no slot of
  // the table (the buffer stays), 51 for a free slot of variable-length records.
  int DRead(std::int64_t* position, int lockFlag);
  int DReadCurrent(int lockFlag);
  int NextDataRecord(std::int64_t* position);
  void Invalidate();
  int MakeCurrent(std::int64_t position);
  int DropCurrent();
  void SetMinMaxKey(const QVTDBKey* minimum, const QVTDBKey* maximum);
  int TestMaxselect(int flag);

  // ---- Writing (qvtfile_write.cpp) ----

  int Write(std::int64_t* position = nullptr);
  int DWrite(std::int64_t* position);
  int Delete();
  int FreeRecord(std::int64_t position);
  int IsUniq();
  int ReIndexRecord(std::int64_t* position);

  // ---- Locks, transactions, free list, statistics (qvtfile_lock.cpp) ----

  int Lock(std::int64_t position);
  int LockCurrent() { return Lock(current_position_); }
  int UnLock(std::int64_t position);
  int UnLockCurrent() { return UnLock(current_position_); }
  void UnLockApplication();
  int LoopLock(int unused = 0, CallBackApp* app = nullptr);
  SString QueryLockOwner(std::int64_t position);
  SString QueryLockOwnerCurrent() { return QueryLockOwner(current_position_); }
  SString QueryFileLocks(bool all);
  bool TBLServLock(int milliseconds);
  void TBLServUnlock();
  void d_trans_on();
  void d_trans_off();
  void ClearFreeRecs();
  void GetFree(std::int64_t* position);
  void SetFree(std::int64_t position);
  int GetStatusCounter();
  void FileInfo(QVTFileInfo& info);

  // ---- Key values (qvtfile_keys.cpp) ----

  // The previous generation's key text of one field, in a per-thread buffer that the
  // next call overwrites.
  static char* buildkeyfield(DBFieldBase* field, int pad);
  // Key path k's key bytes from the record buffer, in the key work area.
  char* BuildKey(int k);
  void RememberKeys();
  // Whether the record read (its remembered keys) has the key of key path k's entry.
  bool RecordHasEntryKey(int k);
  void ClearOldKeys();
  QVTDBKey* MakeAktDBKey(int k);
  QVTDBKey* MakeOldDBKey(int k);
  static void DeleteDBKey(QVTDBKey* key);
  int KeyChange(int k);
  bool IsDuplicate();
  SString GetDisplayKey(int k);
  SString KeySymbol(int k, int j);
  DBField* FieldLink(const char* name);

  // ---- Script interface (qvtfile_script.cpp); status codes in dvdb_server.h ----

  // The process's factory of table objects for scripts.
  static DVDBServerMgr* GetServerMgr();
  int DVDBOpen(const char* name) override;
  int DVDBClose() override;
  int DVDBGetRecordLink(std::int64_t* link) override;
  int DVDBGetRecordType() override;
  using DVDBServer::DVDBRead;
  int DVDBRead(int keyNo, int count, const SString* values) override;
  int DVDBMove(int steps) override;
  int DVDBWrite() override;
  int DVDBDelete() override;
  int DVDBClear() override;
  int DVDBLock(int mode) override;
  int DVDBUnLock() override;
  int DVDBTransOn() override;
  int DVDBTransOff() override;
  DBFieldBase* DVDBFindSymbol(const char* name) override;

  // ---- Selections and filters (qvtfile_select.cpp) ----
  // The selection list holds copies owned by the table. Adding and removing entries take
  // the list's own lock; Select walks it unlocked and expects no change meanwhile.

  DList& SelectList() { return select_list_; }
  // Appends a copy of selection whose field (and second field, when one is named) is
  // looked up by symbol in the current record type. 0, or 1 when a name is not found
  // (nothing is appended).
  int AddSingleSelection(const SingleSelection* selection);
  // In client mode first hands the condition to the server as a filter, so that
  // ReadNextWithFilter returns only passing records; then AddSingleSelection.
  int AddFilter(const SingleSelection* selection);
  void ClearSelectList();
  // In client mode first tells the server to drop its filters; then ClearSelectList.
  // A lost connection leaves the local list as it was.
  void ClearFilter();
  // 1 when the record in the buffer passes the list: at least one of its text searches
  // matches (or there are none) and every comparison holds. An empty list gives 1.
  int Select();

  // ---- Plain accessors ----

  void DBInfo(QVTDBInfo& info) const;
  int GetDBnFields() const { return field_count_; }
  DBField* GetDBFields() const { return fields_; }
  char* GetpDBFieldsBuf() const { return record_buffer_.get(); }
  // Field table and count of record-type slot t (null / 0 when undefined).
  DBField* FieldTable(int t) const;
  int FieldCount(int t) const;
  std::int32_t FileType() const { return file_type_; }
  std::int32_t GetFileFlags() const { return flags_; }
  bool Is(std::int32_t bits) const { return (flags_ & bits) != 0; }
  void SetFlag(std::int32_t bits) { flags_ |= bits; }
  void ResetFlag(std::int32_t bits) { flags_ &= ~bits; }
  int RecType() const { return current_type_; }
  int KeyCount() const { return key_count_; }
  int SubKeyCount(int k) const;
  int GetKeylen(int k) const;
  char* GetAktKey(int k);
  char* GetOldKey(int k);
  // Key definition k (0 to the key path count). REQUIRES: k in range.
  QVTKey& Key(int k);
  const QVTKey& Key(int k) const;
  std::int64_t GetCurrent() const { return current_position_; }
  bool IsValid() const { return current_position_ != 0; }
  int GetUseCount() const;
  const SString& ExFileName() const { return extended_name_; }
  const SString& GetShortName() const { return short_name_; }
  const char* GetFullName() const { return full_name_.GetData(); }
  // The name the table's files are named after (the short name used to open it).
  const SString& TableName() const { return table_name_; }
  const SString& RecordFilePath() const { return record_path_; }
  const SString& IndexFilePath() const { return index_path_; }
  const SString& DataFolder() const { return data_folder_; }
  LFile* RecordFile() const { return record_file_; }
  IsamFile* IndexFile() const { return index_file_; }
  LockOwner& Owner() { return lock_owner_; }
  int TransactionNesting() const { return transaction_nesting_; }
  int ReadingKeyPath() const { return reading_key_path_; }
  int CurrentKeyPath() const { return current_key_path_; }

  // Definition items as the designer sets them.
  void SetNames(const SString& fullName, const SString& shortName, const SString& extendedName);
  std::int32_t AccessMode() const { return access_mode_; }
  std::int32_t RecordLength() const { return record_length_; }
  std::int32_t BufferLength() const { return buffer_length_; }
  std::int32_t IndexNodeLength() const { return index_node_length_; }
  std::int32_t Options() const { return options_; }
  bool IsEncrypted() const { return encrypted_ != 0; }
  bool HasRecordLink() const { return record_link_flag_ != 0; }
  bool HasRecordTypeByte() const { return record_type_byte_flag_ != 0; }
  void SetFileType(std::int32_t type) { file_type_ = type; }
  void SetAccessMode(std::int32_t mode) { access_mode_ = mode; }
  void SetRecordLength(std::int32_t length) { record_length_ = length; }
  void SetBufferLength(std::int32_t length) { buffer_length_ = length; }
  void SetIndexNodeLength(std::int32_t length) { index_node_length_ = length; }
  void SetOptions(std::int32_t options) { options_ = options; }
  void SetEncrypted(bool encrypted) { encrypted_ = encrypted ? 1 : 0; }
  void SetRecordLinkFlag(bool on) { record_link_flag_ = on ? 1 : 0; }
  void SetRecordTypeByteFlag(bool on) { record_type_byte_flag_ = on ? 1 : 0; }

  // ---- For the table-server link (client mode) ----

  std::int32_t ServiceId() const { return service_id_; }
  void SetServiceId(std::int32_t id) { service_id_ = id; }
  std::int32_t RemoteHandle() const { return remote_handle_; }
  void SetRemoteHandle(std::int32_t handle) { remote_handle_ = handle; }
  // The record buffer as transferred: buffer length bytes from byte 0.
  char* RecordPointer() const { return record_pointer_; }
  // The stored record type of the buffer becomes current (access mode 2 with type byte).
  void TakeRecordTypeFromBuffer();
  // The current record type goes into the type byte (access mode 2 with type byte).
  void PutRecordTypeIntoBuffer();

 private:
  friend class QVTFileDefinitionAccess;  // table_definition_internal.h
  // The backends read and change the table's files, current record and key values as its
  // own members would (table_backend_internal.h).
  friend class LocalTableFiles;
  friend class IndexLoader;  // index_loader.h: its load runs as one table transaction
  friend class RemoteTableBackend;
  friend class QVTFileScript;  // qvtfile_script_internal.h

  // The backend of the process's mode: the local files, or in client mode the table server.
  static TableBackend& Backend();

  // table_definition.cpp
  // Loads the binary definition in bytes; errors name `source`.
  void LoadDefinitionFromBytes(const unsigned char* bytes, std::size_t n, const char* source);
  void StoreDefinitionInto(QVTMemFile& image);
  // From the definition cache when it holds `path` (and useCache), else from the file,
  // which is then cached.
  void LoadDefinition(const SString& path, bool useCache);
  // The definition file opened with share code 64 and no exception ("nicht gefunden").
  void LoadDefinitionFileShared(const SString& path, bool cache);
  // qvtfile_open.cpp
  void OpenLocalPaths(const SString& mainPath, const SString& dataPath, const SString& name);
  // Paths and definition of the table `name` in the local installation; QVTError when the
  // table is open here already.
  void LoadLocalDefinition(const SString& name);
  int FinishOpen();
  int OpenDataFiles();
  int CloseDataFiles();
  void ReadStoredDefinition(int share);
  // qvtfile_read.cpp: raise kTmNotOpen / kTmNoSuchKeyPath for `operation`.
  LFile& LocalRecordFile(const char* operation) const;
  void CheckKeyPath(int k, const char* operation) const;
  // Key path k becomes the reading key path and its key bytes go to keyBytes: from key,
  // or when that is null from the record buffer. QVTError for a key path that is not.
  void PrepareReadKey(int k, const void* key, char* keyBytes);
  // qvtfile_write.cpp
  std::int64_t WriteIsamRecord();
  // qvtfile_lock.cpp: a transaction level on the local files; the end of a level after an
  // error (the index may then be incomplete, so the table stays marked for repair), and
  // the outermost end.
  void BeginLocalTransaction();
  void AbandonTransaction();
  void EndTransaction();
  // Opens a transaction level (d_trans_on) and runs body in it; when body raises, the
  // level is given up (AbandonTransaction) and the error passes on. Otherwise the level
  // stays open: the caller ends it with d_trans_off after its own last steps.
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
  // qvtfile_open.cpp: the journal of the table's files (qvtdb::TableJournal), for tables
  // that other processes may have open; without one, a killed writer's half change waits
  // for the repair at the next exclusive open.
  void AttachJournal();
  // The table server's process that shares one file object per file among its table
  // objects, and so opens the files exclusively (SetSeparateServerFiles off).
  static bool ServerOwnsFiles();
  // The share code of the record and index files: exclusive for a reorganisation and for
  // such a server, else open to other processes (and table objects).
  static int DataFileShare(bool reorg);
  // table_repair.cpp: rebuilds the index when a writer died inside a transaction and
  // the table can be had exclusively; otherwise leaves it as it is.
  void RepairAfterInterruptedWrite();

  // Table-server side.
  std::int32_t service_id_ = 0;
  std::int32_t remote_handle_ = 0;
  std::int32_t server_lock_count_ = 0;
  bool reorg_ = false;

  // Stored definition items.
  SString extended_name_;
  SString full_name_;
  SString short_name_;
  std::int32_t record_link_flag_ = 0;
  std::int32_t reserved_ = 0;
  std::int32_t index_node_length_ = 0;
  std::int32_t file_type_ = 0;
  std::int32_t flags_ = 0;
  std::int32_t access_mode_ = 0;
  std::int32_t record_length_ = 0;
  std::int32_t encrypted_ = 0;
  std::int32_t options_ = 0;
  std::int32_t buffer_length_ = 0;
  std::int32_t key_count_ = 0;
  std::int32_t record_type_byte_flag_ = 0;

  // Files.
  SString table_name_;  // the name the files are named after (QVTName, key path names)
  SString record_path_;
  SString index_path_;
  SString data_folder_;
  LFile* record_file_ = nullptr;   // use-counted (UseFile/LClose)
  IsamFile* index_file_ = nullptr; // use-counted (UseIsamFile/ReleaseIsamFile)
  std::unique_ptr<qvtdb::TableJournal> journal_;  // attached to both files while open
  int locally_open_ = 0;
  bool created_data_files_ = false;
  bool holds_exclusive_transaction_ = false;
  bool repairing_ = false;

  // Record buffer and fields.
  std::unique_ptr<char[]> record_buffer_;  // buffer length + 1 bytes
  char* record_pointer_ = nullptr;
  char* record_link_ = nullptr;
  char* record_type_byte_ = nullptr;
  char empty_text_[1] = {0};  // field 0's value
  std::vector<std::unique_ptr<char[]>> var_text_buffers_;
  std::unique_ptr<DBField[]> field_tables_[kRecordTypeSlots];
  int field_counts_[kRecordTypeSlots] = {0, 0, 0};
  DBField* fields_ = nullptr;
  int field_count_ = 0;
  int current_type_ = 0;
  std::unique_ptr<QVTKey[]> keys_;  // key_count_ + 1

  // Current record and reading state.
  std::int64_t current_position_ = 0;
  int current_key_path_ = 0;
  int reading_key_path_ = 0;
  int transaction_nesting_ = 0;
  bool transaction_failed_ = false;      // a level of the current transaction failed
  bool transaction_marked_by_us_ = false;  // the outermost d_trans_on set the marker
  int reading_direction_ = 0;
  std::unique_ptr<QVTDBKey> minimum_key_;
  std::unique_ptr<QVTDBKey> maximum_key_;
  char key_work_area_[kMaxKeyLength + 4] = {};

  DList select_list_;
  LockOwner lock_owner_;
};
