// TableDefinition: the stored items of a table definition that are not fields or keys:
// the three names, the file type and access mode, the record, buffer and index-node
// lengths, the flags and options, and the link, type-byte and encryption switches. The
// table object (qvtfile.h) stores them in its definition (table_definition.cpp) and every
// collaborator reads them from here; the designer sets them.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtdb/export.h"

class QVTDB_API TableDefinition {
 public:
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

  const SString& ExFileName() const { return extended_name_; }
  const SString& GetShortName() const { return short_name_; }
  const char* GetFullName() const { return full_name_.GetData(); }
  void SetNames(const SString& fullName, const SString& shortName, const SString& extendedName);
  void SetShortName(const SString& shortName) { short_name_ = shortName; }
  // A table whose records carry a link to a record of the extended file named.
  bool IsExtendedFile() const;

  std::int32_t FileType() const { return file_type_; }
  std::int32_t GetFileFlags() const { return flags_; }
  bool Is(std::int32_t bits) const { return (flags_ & bits) != 0; }
  void SetFlag(std::int32_t bits) { flags_ |= bits; }
  void ResetFlag(std::int32_t bits) { flags_ &= ~bits; }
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

  // Items 1-15 of the stored definition in their order; item 14, the key path count,
  // belongs to the keys and is passed through keyCount. A value type: loading reads into a
  // separate object that replaces this one only once the whole definition is checked.
  void SerializeItems(persistent_store& store, persistent::direction dir, std::int32_t& keyCount);

 private:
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
  std::int32_t record_type_byte_flag_ = 0;
};
