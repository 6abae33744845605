// The reader of the previous product generation's table descriptors (".DBD", layout in
// dbd_format.h). A descriptor is decoded whole into a DbdDescriptor, the definition part
// that the designer converts into a mask: head values, file names, record types with
// their fields, keys, groups, extras and DBFIELD declarations. The mask takes the result
// over (dbd_apply.h has the field arrays and the key table; reference indexes and user
// levels need its application). A damaged descriptor is refused before anything is taken
// over.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtdb/fields/field_type.h"

class FileHandle;

// The field groups a mask holds: a descriptor with more is refused.
inline constexpr std::int32_t kDbdMaxGroups = 10;

// One field as the descriptor describes it; a field no block mentions keeps the default
// field's length 0 and free-text type.
struct DbdField {
  std::int32_t length = 0;
  std::int32_t type = kTypeFreeText;
  std::uint32_t flags = 0;
  std::int32_t row = 0;     // Vp
  std::int32_t column = 0;  // Hp
  std::int32_t reference = 0;        // index of the referenced mask in the application
  std::int32_t referencedField = 0;  // field index in that mask
  CString label;
  CString formula;
  CString plausibility;
  CString symbol;
  CString definitionType;
};

struct QVTAPPL_API DbdDescriptor {
  // Tag 1.
  bool headRead = false;
  CString title;
  std::int32_t fileCount = 0;  // 1 when the head gives 0
  std::int32_t keyCount = 0;
  std::int32_t recordLength = 0;
  std::int32_t groupCount = 0;
  bool descriptorFlag = false;  // head flags bit 0x10
  std::int32_t fileType = 0;    // head flags bits 0 to 2
  bool headFlag = false;        // head flags bit 0x20
  std::int32_t screenColumns = 0;
  std::int32_t screenRows = 0;

  // Tag 2: the table's file names.
  std::vector<CString> fileNames;

  // Tags 17 and 6 to 19: fields 1 to n of each record type in fields[0] to fields[n-1].
  std::array<std::vector<DbdField>, 3> recordTypes;
  std::int32_t recordTypeCount = 0;  // 1 once a record type other than 0 was defined

  // Tag 5: the first field of keys 1 to key count (field indexes, 0 = none) in the
  // record type that was selected.
  bool keysRead = false;
  std::int32_t keyRecordType = 0;
  std::vector<std::int32_t> keyFields;

  // Tag 10: group starts 1 to group count and the entry after the last (field count + 1),
  // and the group values.
  std::vector<std::int32_t> groupStarts;
  std::vector<std::int32_t> groupValues;

  // Tag 11.
  bool extrasRead = false;
  std::int32_t changeLevel = 0;
  std::int32_t deleteLevel = 0;
  std::int32_t enterLevel = 0;
  std::int32_t keyNumber = 0;
  std::int32_t mainKeys = 0;
  std::int32_t mainMaskA = 0;
  std::int32_t mainMaskB = 0;
  std::int32_t descriptorA = 0;
  std::int32_t descriptorB = 0;

  // Tag 16.
  bool symbolsFlag = false;
  // Tag 20: what the global declarations get appended, each "\r\nEXTERN DBFIELD name;".
  CString declarations;

  // The second file name, empty when there is none: what reading a descriptor answers.
  CString SecondFileName() const;
};

// Decodes a descriptor's bytes. Throws QVTError "Ungueltiges DBD-File" when the first
// integer is not 0, and the same text with the file name, what is wrong and where for a
// damaged descriptor: a block header past the data, a block shorter than its header
// (length 0 included) or longer than the data, a missing end block, a count that the
// data cannot hold, more than kDbdMaxGroups groups, a field longer than the record, a text
// without its end, a field index outside the record type, a record type outside 0 to 2.
QVTAPPL_API DbdDescriptor ParseDbd(std::string_view bytes, const CString& fileName);

// Loads the descriptor with the file handle and decodes it; the file's length goes to
// *length when given. Throws QVTError "Kann Descriptorfile <name> nicht laden" when the
// file cannot be loaded, and ParseDbd's errors. The caller ends the process on either.
QVTAPPL_API DbdDescriptor LoadDbd(FileHandle& file, const char* fileName, std::int32_t* length);
