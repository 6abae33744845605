// The dBase field mapping and the text conversions of one field. Dates go through the
// base library's time functions, code pages through the platform's conversions.
#include "dbase_server/field_mapping.h"

#include <algorithm>
#include <string>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/text/trim_split.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/text/codepage.h"

namespace dvxdb {

namespace {

constexpr int kMaxNumericDecimals = 4;

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A valid time value read from `text` by `format`, or kInvalidTime.
tval DateOf(std::string_view text, const char* format) { return ScanTime(SString(std::string(text).c_str()), format); }


}  // namespace

FieldValueShape ShapeOfDbfField(char type, int length, int decimals) {
  switch (type) {
    case 'D':
      return {kTypeDate, 10};
    case 'F':
      return {kTypeFreeText, length};
    case 'L':
      return {kTypeYesNo, 1};
    case 'N':
      return {std::clamp(decimals, 0, kMaxNumericDecimals), length};
    default:
      return {kTypeFixedText, length};
  }
}

bool DbfTextToValue(char type, std::string_view raw, std::string* value) {
  switch (type) {
    case 'C':
      *value = platform::Cp850ToCp1252(raw);
      return true;
    case 'D': {
      value->clear();
      if (raw.size() != 8 || !AllDigits(raw)) return true;
      const tval date = DateOf(raw, "%4Y%2m%2d");
      if (date != kInvalidTime) *value = std::string(StringTime(date, "%d.%m.%Y").View());
      return true;
    }
    case 'L':
    case 'N':
      *value = std::string(raw);
      return true;
    default:
      return false;
  }
}

bool ValueToDbfText(char type, std::string_view value, std::string* text) {
  switch (type) {
    case 'C':
      *text = platform::Cp1252ToCp850(value);
      return true;
    case 'D': {
      text->clear();
      const std::string_view date_text = qvttext::Trim(value);
      // ScanTime reads an empty text as the first day of year 1; here it means no date.
      if (date_text.empty()) return true;
      const tval date = DateOf(date_text, "%d.%m.%Y");
      if (date != kInvalidTime) *text = std::string(StringTime(date, "%Y%m%d").View());
      return true;
    }
    case 'L':
      *text = qvtcom::ParseCInt(std::string(qvttext::Trim(value)).c_str()) != 0 ? "Y" : "N";
      return true;
    case 'N':
      *text = std::string(qvttext::Trim(value));
      return true;
    default:
      return false;
  }
}

}  // namespace dvxdb
