// RecordBuffer: a table's record buffer and the fields that point into it: the field
// tables of the three record-type slots, the current record type, the record link and
// the record-type byte, and the conversions of the text fields in place (the previous
// generation's OEM code page, the inversion of encrypted tables). Its layout follows the
// table's definition items (table_definition.h), which it reads and never changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtdb/export.h"
#include "Qvtdb/fields/dbfield.h"

class TableDefinition;

// What DBInfo reports: the current record type's fields and the record buffer.
struct QVTDBInfo {
  std::int32_t field_count = 0;
  DBField* fields = nullptr;
  char* record_buffer = nullptr;
};

class QVTDB_API RecordBuffer {
 public:
  static constexpr int kRecordTypeSlots = 3;

  explicit RecordBuffer(const TableDefinition& definition) : definition_(definition) {}
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  // n + 1 empty fields (type 6) for record-type slot 0-2, which becomes current.
  void AllocDBFields(int slot, int n);
  // Makes record type t current; QVTError "Invalid Record Type" when it is not defined.
  void SetRecType(int t);
  int RecTypeCount() const;
  // Exchanges the field tables and the current record type with other's (a loaded
  // definition taking the place of this one); the buffer stays and is laid out again.
  void SwapFields(RecordBuffer& other);

  // Lays out a new, zeroed record buffer for the definition (link, type byte, fields of
  // all three record types over one area). REQUIRES: a definition that fits its buffer
  // (QVTFile::AllocRecordBuffer checks it first).
  void Layout(int withLink);
  void FreeVarTextBuffers();
  // Bitwise complement of every text byte but 255 (encrypted tables); its own inverse.
  void InvertTextFields();
  // Previous-generation tables: fields to and from the OEM code page, in place.
  void FieldsToOem();
  void FieldsFromOem();
  // Zeroes the buffer length bytes from byte 0.
  void Clear();
  // The buffer has no record-type byte until it is laid out again.
  void ForgetRecordTypeByte() { record_type_byte_ = nullptr; }

  std::int64_t GetRecordLink() const;
  void SetRecordLink(std::int64_t link);
  bool HasLink() const { return record_link_ != nullptr; }
  // The stored record type of the buffer becomes current (access mode 2 with type byte).
  void TakeRecordTypeFromBuffer();
  // The current record type goes into the type byte (access mode 2 with type byte).
  void PutRecordTypeIntoBuffer();

  // The field named name in the current record type, or null.
  DBField* FieldLink(const char* name) const;
  void DBInfo(QVTDBInfo& info) const;
  int GetDBnFields() const { return field_count_; }
  DBField* GetDBFields() const { return fields_; }
  char* GetpDBFieldsBuf() const { return buffer_.get(); }
  // Field table and count of record-type slot t (null / 0 when undefined).
  DBField* FieldTable(int t) const;
  int FieldCount(int t) const;
  int RecType() const { return current_type_; }
  // The record buffer as transferred: buffer length bytes from byte 0.
  char* RecordPointer() const { return buffer_.get(); }
  // The bytes of the buffer Layout made (buffer length + 1); 0 before.
  std::size_t Size() const { return size_; }
  // Changes whenever a field may have got another place for its value (Layout, the
  // variable texts' buffers freed, the field tables exchanged): what was learnt of the
  // fields' places before holds while it stays the same.
  std::uint32_t PlacesGeneration() const { return places_generation_; }

 private:
  const TableDefinition& definition_;
  std::unique_ptr<char[]> buffer_;  // buffer length + 1 bytes
  std::size_t size_ = 0;
  std::uint32_t places_generation_ = 0;
  char* record_link_ = nullptr;
  char* record_type_byte_ = nullptr;
  char empty_text_[1] = {0};  // field 0's value
  std::vector<std::unique_ptr<char[]>> var_text_buffers_;
  std::unique_ptr<DBField[]> field_tables_[kRecordTypeSlots];
  int field_counts_[kRecordTypeSlots] = {0, 0, 0};
  DBField* fields_ = nullptr;
  int field_count_ = 0;
  int current_type_ = 0;
};
