// What both descriptor forms give an application document, gathered before the document is
// touched: header flags and second number, table names and list, keys, fields, block
// size, global declarations and the description; and the steps both readers share (names
// from the file name, the key check, the document filled from the parts).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CMorvDBDoc;

namespace morvconvert {

inline constexpr int kMaxFieldLength = 32767;
inline constexpr int kMaxTypeCode = 255;
inline constexpr int kFieldKeyJoins = 0x10;
inline constexpr int kFieldNegativeLength = 0x40;
inline constexpr int kFieldNegativeType = 0x80;

struct DescriptorField {
  int length = 0;
  int type = 0;
  int flags = 0;
  std::string label, symbol, formula, plausibility, reference, typeName;
  // The field's formula as the document runs it (binary descriptors; a text descriptor's
  // formulas stay comment lines of the globals).
  std::string calculation;
};

struct DescriptorKey {
  int firstField = 0;  // 1-based
  int flags = 0;       // bit 0: ",i" (binary descriptors only)
};

struct DescriptorParts {
  int flags = 0;
  int second = 0;
  std::vector<std::string> tableNames;
  std::string tableList;
  bool chainingBySecondTable = false;
  std::vector<DescriptorKey> keys;
  std::vector<DescriptorField> fields;         // record type 0
  std::vector<DescriptorField> furtherFields[2];  // record types 1 and 2
  int recordTypes = 1;                          // the highest record type described + 1
  int blockSize = 0;
  std::string globals;
  std::string description;
};

// Lower case of a short text (1252).
std::string LowerTwo(std::string text);

// Short name and table name from the first two characters of the file name.
void SetDescriptorNames(CMorvDBDoc& doc, const std::string& fileName);

// A key whose first field does not exist (unless the organisation has no keys): the
// message, else nullopt.
std::optional<std::string> CheckKeys(const DescriptorParts& parts);

// The document file type: 0 for organisation 1 or 2, else 2 when the second number is 3,
// else -1 (not saved) with flag 0x8, else 1.
std::int32_t DocumentFileType(const DescriptorParts& parts);

// The key text: per key its first field's symbol, "+" and the next symbol while the field
// carries 0x10; ",i" for key flag bit 0 when withKeyFlags; CR LF after each key.
std::string KeyText(const DescriptorParts& parts, bool withKeyFlags);

// Fills the document: the fields of each record type, keys, table list, settings, globals, the
// previous-generation flag and the registration line "0,<short>,<short>.db,1,<description>".
void ApplyDescriptor(CMorvDBDoc& doc, const DescriptorParts& parts, bool withKeyFlags);

}  // namespace morvconvert
