// How DVXDB maps dBase fields onto the system's field values and converts between the
// two: the type code and length a field value gets for each dBase type letter, and the
// conversion of one field's text in each direction. Plain functions of texts; the table
// server applies them to the bound fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Qvtdb/fields/field_type.h"

namespace dvxdb {

struct FieldValueShape {
  std::int32_t type_code = kTypeFixedText;
  std::int32_t length = 0;
};

// C, M and unknown letters: fixed text of the dBase length; D: date, 10; F: free text of
// the dBase length; L: yes/no, 1; N: the decimals (at most 4) as the type code.
FieldValueShape ShapeOfDbfField(char type, int length, int decimals);

// A raw field text (already cut to the dBase length) as the field value is assigned:
// C is converted from code page 850 to 1252; D "YYYYMMDD" becomes "DD.MM.YYYY" or the
// empty text when it is no valid date; L and N stay as they are. F is converted by the
// caller (the value comes as a double). Other letters: false, nothing to assign.
bool DbfTextToValue(char type, std::string_view raw, std::string* value);

// A field value's text as it is put into the dBase field: C to code page 850; D read as
// "%d.%m.%Y" and put as "YYYYMMDD", an invalid or empty date as the empty text; L a
// number, non-zero "Y", zero "N"; N without blanks around it. F is put by the caller as
// a double. Other letters: false, nothing to put.
bool ValueToDbfText(char type, std::string_view value, std::string* text);

}  // namespace dvxdb
