// QVTMask: an application definition (QVTDBDoc) bound to its open table (QVTFile). The
// mask owns a record buffer into which its fields point; every read copies the table's
// record into the fields (fields with flag P, 0x80, have no table field and keep their
// values) and every write copies them back, with the definition's hooks around the
// copies (1 after a load, 2 before a delete, 3 before a save, 69 and 70 when a save
// changed the primary key, 58 after a repeated open, 59 before the mask goes). Scripts
// use a mask as a table through the server it owns (ScriptServer, mask_script_server.h).
// A mask also carries the position lines of documents
// (MaskLineStore), the lock loop with its wait dialog (record_lock_wait.h) and the user's
// three rights on the table.
//
// Record buffer: byte 0 unused; with record types byte 1 is the record-type byte; then
// for each field 1 to n of a record type its value bytes and a terminating zero. All
// record types overlay each other from the same start byte.
//
// Errors of the table object in record operations are fatal (FatalError). A mask is used
// by one thread at a time. Masks are made and returned through the cache (mask_cache.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "Qvtappl/mask/app_parms.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/export.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_copy_plan.h"
#include "Qvtappl/mask/mask_field_face.h"
#include "Qvtappl/mask/mask_script_server.h"
#include "Qvtdb/tables/qvtfile.h"

class MaskApplication;
class MaskLineStore;
class QVTBigBuf;
class QVTMaskKey;
class MaskUi;

class QVTAPPL_API QVTMask : public QVTDBDoc {
 public:
  // An empty mask of the application's file set at tableNumber (-1: a mask without
  // table), with an empty table object.
  QVTMask(std::int32_t tableNumber, MaskApplication* application);
  // Runs hook 59, closes the table object and frees the buffers.
  ~QVTMask() override;

  // Loads the definition "<form folder><definition or table name>.DB", opens the table
  // and sets up the record buffer; outside the designer the record is read (single-
  // record tables) or cleared and the application reads the file parameters. Returns 0.
  // Throws QVTError "Fehler beim Laden der Beschreibung <name...>" for a definition that
  // cannot be loaded and for a name that is not a plain file name, and the table's
  // open errors. An empty table name is fatal ("Kein Dateiname OPEN").
  int Open(const char* tableName, const char* definitionName, bool design);
  // Opens the parameter table name (when not empty) and points every binding of the list
  // at its field by symbol (null when the mask has none). Errors are thrown on in the
  // design and fatal otherwise.
  void ParmsLink(const char* name, ParmsList& list, bool design);

  // ---- record operations (results those of the table object) ----
  int Read(int keyPath, const void* key, std::int64_t position, bool orNext = false);
  // Key bytes built from the key chain starting at first (mountkey).
  int Read(int keyPath, DField* first, std::int64_t position, bool orNext = false);
  int Read(int keyPath, const QVTMaskKey& key, bool orNext = false);
  int ReadNext();
  int ReadNextWithFilter();
  int ReadLast();
  int ReadRecno(std::int64_t* position);
  int DRead(std::int64_t* position, int lockFlag);
  int DReadCurrent(int lockFlag);
  int ReadKeyPath(int keyPath);
  // Read, then LoopLock (0) when the record was found.
  int ReadNet(int keyPath, const void* key, std::int64_t position, bool orNext = false);
  int ReadNet(int keyPath, DField* first, std::int64_t position, bool orNext = false);
  int Write(std::int64_t* position = nullptr);
  int DWrite(std::int64_t* position);
  int Delete();
  int Select();
  int IsUniq();
  int KeyChange(int keyPath);
  // Counts field 3 of the record found by the key from first up by one, under the
  // record's lock, and answers the new value; null when the record was not found or not
  // locked. A number that no longer fits field 3 is an error (QVTError, nothing written).
  const char* ReadCounter(int keyPath, DField* first);
  // Locks the current record, waiting in the lock-wait dialog while another holds it;
  // modes other than 0 and 2 then re-read the record and hand it to the application.
  // 0 = locked and current; -1 the record vanished meanwhile; 4 no current record;
  // another value: the wait was given up.
  int LoopLock(int mode);

  // ---- fields and state ----
  void clearbuf();
  void Invalidate();
  bool IsValid() const;
  bool IsOpenFile() const;
  bool IsText() const { return RecType() == 1; }
  const CString& GetFullName() const { return GetTitle(); }
  // The first field 1 to n of the current record type with exactly that symbol (not
  // excluded); null when none.
  DField* FieldLink(const char* symbol) const;
  DField* FindSymbol(const char* symbol, std::int32_t recordType, std::int32_t* index);
  // Runs the calculations from field from (field 1 when null) to field n; a field outside
  // the record type is fatal ("RECALC field out of range").
  void Calculate(DField* from);
  void ClearPrintDataExtensions();
  std::int64_t GetCurrent() const { return table_->GetCurrent(); }
  int LockCurrent() { return table_->Locks().Lock(table_->GetCurrent()); }
  int UnLockCurrent() { return table_->Locks().UnLock(table_->GetCurrent()); }
  QVTFile* File() const { return table_.get(); }
  MaskApplication* GetMaskApplication() const { return application_; }
  void SetMaskApplication(MaskApplication* application) { application_ = application; }
  std::int32_t TableNumber() const { return tableNumber_; }
  void SetTableNumber(std::int32_t n) { tableNumber_ = n; }
  std::int32_t CurrentKeyPath() const { return currentKeyPath_; }
  char* RecordBuffer() const { return record_.get(); }
  std::int32_t BufferLength() const { return bufferLength_; }
  // True when record type 1 or 2 has fields (the stored record-type count is always 3);
  // then byte 1 of the record buffer is the record-type byte.
  bool HasRecordTypes() const { return hasRecordTypes_; }
  // The run-time script program goes (a mask returned to the cache keeps none).
  void DropProgram() { ReleaseProgram(); }

  // Rights and values of the file parameters and of a previous-generation descriptor.
  std::int32_t mayChange = 1, mayDelete = 1, mayEnter = 1;
  std::int32_t keyNumber = 1;
  std::int32_t level = 0;
  std::int32_t descriptorFlag = 0;
  std::int32_t descriptorValues[2] = {0, 0};
  std::int32_t groupCount = 0;
  std::int32_t groupStarts[11] = {};
  std::int32_t groupValues[11] = {};
  std::int32_t symbolsFlag = 0;
  std::int32_t screenColumns = 0, screenRows = 0;

  // ---- forwarded to the table object (errors are fatal); its keys and filters are
  // reached through mask_table_keys.h, the job fields through mask_job_fields.h and the
  // ".DBD" descriptor through mask_dbd.h ----
  bool IsExtendedFile() const { return table_->Definition().IsExtendedFile(); }
  void d_trans_on() { FatalOnQvtError([&] { table_->Locks().d_trans_on(); }); }
  void d_trans_off() { FatalOnQvtError([&] { table_->Locks().d_trans_off(); }); }
  int Lock(std::int64_t position) { return FatalOnQvtError([&] { return table_->Locks().Lock(position); }); }
  int UnLock(std::int64_t position) { return FatalOnQvtError([&] { return table_->Locks().UnLock(position); }); }
  void UnLockApplication() { FatalOnQvtError([&] { table_->Locks().UnLockApplication(); }); }
  std::int64_t GetRecordLink() const { return table_->Buffer().GetRecordLink(); }
  void SetRecordLink(std::int64_t link) { table_->Buffer().SetRecordLink(link); }
  void GetFree(std::int64_t* position) { FatalOnQvtError([&] { table_->Locks().GetFree(position); }); }
  void SetFree(std::int64_t position) { FatalOnQvtError([&] { table_->Locks().SetFree(position); }); }
  int GetStatusCounter() { return FatalOnQvtError([&] { return table_->Locks().GetStatusCounter(); }); }

  // ---- position lines (MaskLineStore) ----
  MaskLineStore& Lines() { return *lines_; }
  const MaskLineStore& Lines() const { return *lines_; }

  // ---- script interface ----
  // The mask as a table of scripts; it lives as long as the mask.
  DVDBServer& ScriptServer() { return scriptServer_; }

  // ---- the face its fields and the key helpers see, with the key-field table ----
  // It lives as long as the mask: fields bound to the mask keep its address.
  MaskFieldFace& FieldFace() { return fieldFace_; }
  const MaskFieldFace& FieldFace() const { return fieldFace_; }

 private:
  friend class MaskScriptServer;
  friend class QVTBigBuf;
  // Lays out the record buffer and points the fields into it.
  void InitFields();
  // The copies' plan for a record type (mask_copy_plan.h), made at its first copy.
  const maskcopy::Plan& PlanFor(std::int32_t type) {
    const maskcopy::Plan& plan = plans_[static_cast<std::size_t>(type)];
    return plan.built ? plan : BuildPlan(type);
  }
  const maskcopy::Plan& BuildPlan(std::int32_t type);
  // The table's record into the mask's fields (a read's last step, inline as such) and
  // the mask's fields into the table's record.
  void CopyFieldsIn() {
    const int tableType = table_->Buffer().RecType();
    const std::int32_t type = tableType >= 0 && tableType < kRecordTypes ? tableType : 0;
    const maskcopy::Plan& plan = PlanFor(type);
    maskcopy::ClearForRead(plan, record_.get(), static_cast<std::uint32_t>(bufferLength_));
    SetRecType(type);  // also the type byte
    maskcopy::CopyIn(plan);
  }
  void CopyFieldsOut();
  // Hook 1 after a found record, clearbuf otherwise.
  int AfterRead(int result);
  // LoopLock's steps after the lock of the current record (masklock::LockOrWait): the
  // record read again under the lock (kLost: the lock went to another station while the record was looked up).
  enum class Reread { kHeld, kVanished, kLost };
  Reread RereadLocked();

  MaskApplication* application_;
  std::int32_t tableNumber_;
  std::unique_ptr<QVTFile> table_;
  std::unique_ptr<char[]> record_;
  std::int32_t bufferLength_ = 0;
  bool hasRecordTypes_ = false;
  maskcopy::Plan plans_[kRecordTypes];
  std::int32_t currentKeyPath_ = 0;
  CString counterText_;
  std::unique_ptr<MaskLineStore> lines_;
  MaskScriptServer scriptServer_{*this};
  MaskFieldFace fieldFace_{*this};
};
