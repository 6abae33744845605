// Descriptor: what a previous-generation descriptor says about a file, as the descriptor
// readers (dsc_reader.h for the text form ".DSC", dbd_reader.h for the binary ".DBD")
// decode it and the file contexts (Dvdb51/context/file_context.h) take it over: the access
// type and storage kind, the name list, the keys, the fields with their types, flags and
// texts, and the file-type settings. Both readers check what they read against the limits
// below and report a descriptor that breaks them as a message naming it, so a context never
// trusts a count or a length it cannot hold.
// Also here: the process-wide name list (30 names of 16 characters) that the readers fill.
// Thread safety: one thread at a time (the name list is process-wide and unguarded).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Dvdb51/export.h"

namespace dvdb51 {

inline constexpr int kMaxFields = 560;
inline constexpr int kMaxNames = 30;
inline constexpr int kNameListWidth = 16;
inline constexpr int kMaxKeyTextLength = 128;
inline constexpr int kDefaultPageSize = 506;

// Field flags.
inline constexpr int kFieldNotStored = 0x80;
inline constexpr int kFieldKeyContinues = 0x10;
inline constexpr int kFieldNegativeLength = 0x40;

// Header flags.
inline constexpr int kAccessTypeBits = 0x07;
inline constexpr int kFlagFileName = 0x08;
inline constexpr int kFlagRecordNumberArea = 0x20;

// Access types and storage kinds.
inline constexpr int kAccessParameter1 = 1;
inline constexpr int kAccessParameter2 = 2;
inline constexpr int kAccessDirect = 3;
inline constexpr int kAccessKeyed = 6;
inline constexpr int kStorageLines = 1;
inline constexpr int kStorageFixed = 2;
inline constexpr int kStorageVariable = 3;

// Type marks of fields.
inline constexpr char kMarkRecordType = 'e';
inline constexpr char kMarkLongText = 'g';

struct DescriptorField {
  int type_word = 0;  // type code * 256 + length
  int flags = 0;
  int further = 0;
  int linked_file = 0;
  int link_value = 0;
  char mark = 0;  // kMarkRecordType, kMarkLongText or 0
  std::string symbol;
  std::array<std::string, 3> texts;

  int length() const { return type_word & 0xFF; }
  int type_code() const { return (type_word >> 8) & 0xFF; }
};

struct DescriptorKey {
  int first_field = 0;  // 1 .. field count
  int length = 0;
  int flags = 0;  // bit 0: key texts in upper case
};

struct Descriptor {
  int access_type = 0;
  int storage_kind = 0;
  // Whether records carry a record-number area: 0 no, 1 the header's flag, 2 the name
  // list's answer.
  int record_number_decision = 0;
  std::string descriptor_name;
  std::string file_name;  // from the descriptor; empty when it gives none
  int name_count = 1;
  std::vector<DescriptorKey> keys;
  std::vector<DescriptorField> fields;  // fields[0] is field 1
  int record_size = 0;                  // the sum of the field lengths plus one each, plus one
  int buffer_length = 0;
  int page_size = kDefaultPageSize;
  int file_type = 0;
  bool exclusive = false;
  bool inverted_texts = false;
};

// The process-wide name list: names 1 to 30, each at most 16 characters, emptied before
// every descriptor read.
using NameList = std::array<std::string, kMaxNames>;
DVDB51_API NameList& descriptor_name_list();

// The record size of the fields (and the buffer length): the sum of the lengths plus one
// each, plus one.
DVDB51_API int record_size_of(const std::vector<DescriptorField>& fields);

// Checks what both readers must give a context: a field count within 560, keys whose first
// field exists and whose key length fits the index (at most 127), a key run that stays
// within the fields. Reports "Descriptorfile <source> : <what>" otherwise.
DVDB51_API void check_descriptor(const Descriptor& descriptor, const std::string& source);

// Reports "Descriptorfile <source> : <text>" through report_message; the text is UTF-8.
[[noreturn]] DVDB51_API void descriptor_error(const std::string& source, std::string_view utf8);

}  // namespace dvdb51
