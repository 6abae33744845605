// QVTFile, the table object: one table of the database as programs see it. It holds the
// table definition (up to three record types, each a table of DBFields, and the key paths
// as QVTKey definitions), one record buffer into which every field points, the current
// record, the selection list and the bounds of a sequential read, and either the open
// record and index files of the local installation or a handle at a table server.
//
// The table object keeps the records' life (open, read, write, the current record, the
// script interface) and hands each of its parts to a collaborator with a narrow view:
//   Definition()  the stored definition items            table_definition.h
//   Buffer()      record buffer, fields, record types     record_buffer.h
//   Keys()        key definitions, key values, bounds     table_keys.h
//   Files()       file names, open files, server handle   table_files.h
//   Locks()       locks, transactions, free list, stats   table_locks.h
//   Selection()   the selection list                      table_selection.h
// Every operation on the stored records goes to the table's backend
// (table_backend_internal.h): the local files, or in client mode a table server through
// the process's TableServerLink (table_server_link.h, table_server_backend.cpp).
//
// The members are implemented by job: definition and stored form (table_definition*.cpp),
// opening and closing (qvtfile_open.cpp, with the creation of missing tables in
// table_creation.cpp), reading (qvtfile_read.cpp), writing (qvtfile_write.cpp), locks and
// transactions (qvtfile_lock.cpp), the script interface (qvtfile_script.cpp, over the
// class QVTFileScript).
//
// A table object is used by one thread at a time.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtdb/export.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/qvtdbkey.h"
#include "Qvtdb/fields/qvtkey.h"
#include "Qvtdb/tables/dvdb_server.h"
#include "Qvtdb/tables/record_buffer.h"
#include "Qvtdb/tables/table_definition.h"
#include "Qvtdb/tables/table_files.h"
#include "Qvtdb/tables/table_keys.h"
#include "Qvtdb/tables/table_locks.h"
#include "Qvtdb/tables/table_selection.h"

class CallBackApp;
class SingleSelection;
class TableBackend;

// Where a sequential read stands: the current record (0: none), the key path of the last
// read and the one a step follows, and the direction of the step.
struct TableReading {
  std::int64_t current_position = 0;
  int current_key_path = 0;
  int reading_key_path = 0;
  int reading_direction = 0;  // 1: backwards (ReadLast)
};

class QVTDB_API QVTFile : public persistent, public DVDBServer {
 public:
  QVT_STORED_CLASS(QVTFile)

  // File types.
  static constexpr std::int32_t kSingleRecord = TableDefinition::kSingleRecord;
  static constexpr std::int32_t kSingleRecordToo = TableDefinition::kSingleRecordToo;
  static constexpr std::int32_t kByPosition = TableDefinition::kByPosition;
  static constexpr std::int32_t kIsam = TableDefinition::kIsam;
  // Access modes.
  static constexpr std::int32_t kAccessOneRecord = TableDefinition::kAccessOneRecord;
  static constexpr std::int32_t kAccessFixed = TableDefinition::kAccessFixed;
  static constexpr std::int32_t kAccessVariable = TableDefinition::kAccessVariable;
  // Bits of the flags and the options.
  static constexpr std::int32_t kFlagPreviousGeneration = TableDefinition::kFlagPreviousGeneration;
  static constexpr std::int32_t kOptionExclusive = TableDefinition::kOptionExclusive;
  static constexpr int kRecordTypeSlots = RecordBuffer::kRecordTypeSlots;

  // No definition (file type 0), no names, buffers or files; no current record.
  QVTFile();
  // Closes the table (errors of that close are lost: call Close first where they matter)
  // and frees everything.
  ~QVTFile() override;
  QVTFile(const QVTFile&) = delete;
  QVTFile& operator=(const QVTFile&) = delete;

  // ---- The collaborators ----

  TableDefinition& Definition() { return definition_; }
  const TableDefinition& Definition() const { return definition_; }
  RecordBuffer& Buffer() { return buffer_; }
  const RecordBuffer& Buffer() const { return buffer_; }
  TableKeys& Keys() { return keys_; }
  const TableKeys& Keys() const { return keys_; }
  TableFiles& Files() { return files_; }
  const TableFiles& Files() const { return files_; }
  TableLocks& Locks() { return locks_; }
  TableSelection& Selection() { return selection_; }
  // For the backends, which move the current record and the reading key path.
  TableReading& Reading() { return reading_; }
  // Where the stored records live: chosen by the process's mode when the table opens and
  // kept until it opens again (a table opened through the server stays with the server);
  // before the first open, the one the mode would choose.
  TableBackend& Backend();

  // ---- Definition (table_definition.cpp, table_definition_files.cpp) ----

  // The table definition: items 1-22 in binary or text form ("QVTFile" ... "End QVTFile"
  // in text). Loading checks the definition as a whole before it replaces anything, so a
  // damaged definition throws QVTError and leaves the object as it was.
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1
  // Makes record type t current; QVTError "Invalid Record Type" when it is not defined.
  void SetRecType(int t) { buffer_.SetRecType(t); }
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
  // The field named name in the current record type, or null.
  DBField* FieldLink(const char* name) { return buffer_.FieldLink(name); }
  // Checks the definition against its buffer (QVTError naming the first problem), then
  // lays out the record buffer (RecordBuffer::Layout).
  void AllocRecordBuffer(int withLink);
  // Zeroes the record buffer (and, in client mode, the server's).
  void clearbuf();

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
  bool IsOpenFile() const { return files_.IsOpenLocally() || files_.RemoteHandle() != 0; }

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
  std::int64_t GetCurrent() const { return reading_.current_position; }
  bool IsValid() const { return reading_.current_position != 0; }

  // ---- Writing (qvtfile_write.cpp) ----

  int Write(std::int64_t* position = nullptr);
  int DWrite(std::int64_t* position);
  int Delete();
  int IsUniq();
  int ReIndexRecord(std::int64_t* position);
  // A current record whose primary key the buffer changed.
  bool IsDuplicate();

  // ---- Filters: the selection list, in client mode the server's filters as well ----

  // In client mode first hands the condition to the server as a filter, so that
  // ReadNextWithFilter returns only passing records; then AddSingleSelection.
  int AddFilter(const SingleSelection* selection);
  // In client mode first tells the server to drop its filters; then ClearSelectList.
  // A lost connection leaves the local list as it was.
  void ClearFilter();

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

 private:
  // Declared in this order: each collaborator is built on the ones above it.
  TableDefinition definition_;
  RecordBuffer buffer_{definition_};
  TableLocks locks_{*this};
  TableKeys keys_{buffer_, locks_.Owner()};
  TableFiles files_;
  TableSelection selection_{buffer_};
  TableReading reading_;
  TableBackend* backend_ = nullptr;
};
