// SQL column types of the type codes.
#include "Qvtdb/fields/field_type.h"

// Sorts a code by range first, dates then numbers, and by single value last, putting the length in
// unchecked.
SString SQLTypeOf(std::int32_t code, std::int32_t length) {
  if (IsDateType(code)) return SString("DATE");
  if (code < 5) return sformat("NUMERIC(%d,%d)", length, code);
  // Only 51 to 62 still match here: codes below 5 have already returned with their decimals as
  // scale.
  if (IsNumericType(code)) return sformat("NUMERIC(%d,0)", length);
  switch (code) {
    case kTypeYesNo:
      return SString("INT");
    case kTypeFixedText:
      return sformat("CHAR(%d)", length);
    case kTypeBinary:
      return sformat("BINARY(%d)", length);
    case kTypeVarText:
      return sformat("VARCHAR(%d)", length);
    case kTypeLongBinary:
      return SString("BLOB");
    default:
      return SString();
  }
}
