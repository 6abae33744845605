// Type codes of field values and their classes: EnumType maps a code to the enumeration
// fieldtype, which decides how a value is converted, compared, shown and described as an
// SQL column. Pure functions, thread-safe.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

// Classes of type codes, as EnumType returns them.
enum fieldtype : std::int32_t {
  kFieldNumeric = 0,     // codes below 5 (the code is the number of decimals), 51-62
  kFieldDate = 1,        // 10, 11, 12, 21-32
  kFieldText = 2,        // 6, 8 and every code without a class of its own
  kFieldYesNo = 3,       // 5
  kFieldBinary = 4,      // 13
  kFieldVarText = 5,     // 14
  kFieldLongBinary = 6,  // 15
};

// Results of the typed comparison DBFieldBase::TypeCompare.
enum result_compare : std::int32_t {
  kResultLess = 0,
  kResultEqual = 1,
  kResultGreater = 2,
};

// Type codes with a meaning of their own. Codes 0-4 are numbers with that many decimals.
inline constexpr std::int32_t kTypeYesNo = 5;
inline constexpr std::int32_t kTypeFreeText = 6;  // the type of a new field
inline constexpr std::int32_t kTypeFixedText = 8;
inline constexpr std::int32_t kTypeDate = 10;  // the first of the date kinds
inline constexpr std::int32_t kTypeBinary = 13;
inline constexpr std::int32_t kTypeVarText = 14;
inline constexpr std::int32_t kTypeLongBinary = 15;
inline constexpr std::int32_t kTypeFirstFurtherNumeric = 51;
inline constexpr std::int32_t kTypeLastFurtherNumeric = 62;

constexpr bool IsDateType(std::int32_t code) {
  return (code >= 10 && code <= 12) || (code >= 21 && code <= 32);
}
constexpr bool IsNumericType(std::int32_t code) {
  return code < 5 || (code >= kTypeFirstFurtherNumeric && code <= kTypeLastFurtherNumeric);
}

namespace field_type_internal {

// The class of a type code by its ranges and codes.
constexpr fieldtype ClassOfCode(std::int32_t code) {
  if (IsDateType(code)) return kFieldDate;
  if (IsNumericType(code)) return kFieldNumeric;
  switch (code) {
    case kTypeYesNo:
      return kFieldYesNo;
    case kTypeBinary:
      return kFieldBinary;
    case kTypeVarText:
      return kFieldVarText;
    case kTypeLongBinary:
      return kFieldLongBinary;
    default:
      return kFieldText;
  }
}

// The classes of the codes 0 to 63, which every key comparison asks for each key field.
// Negative codes are numbers (below 5), codes from 64 on texts.
inline constexpr std::int32_t kTabledCodes = 64;
struct ClassTable {
  fieldtype of[kTabledCodes];
};
constexpr ClassTable MakeClassTable() {
  ClassTable table{};
  for (std::int32_t code = 0; code < kTabledCodes; ++code) table.of[code] = ClassOfCode(code);
  return table;
}
inline constexpr ClassTable kClassTable = MakeClassTable();

}  // namespace field_type_internal

// The class of a type code.
constexpr fieldtype EnumType(std::int32_t code) {
  using namespace field_type_internal;
  if (static_cast<std::uint32_t>(code) < static_cast<std::uint32_t>(kTabledCodes)) {
    return kClassTable.of[code];
  }
  return code < 0 ? kFieldNumeric : kFieldText;
}

// Decimals with which a number is formatted into a field of this code: the code itself
// below 5, none for the further numeric kinds and every other code.
constexpr int NumberDecimals(std::int32_t code) { return code < 5 ? code : 0; }

// The SQL column type of a field of this code and length ("NUMERIC(12,2)", "INT",
// "CHAR(8)", "DATE", "BINARY(16)", "VARCHAR(40)", "BLOB"); empty for free text and for
// codes without an SQL type.
QVTDB_API SString SQLTypeOf(std::int32_t code, std::int32_t length);
