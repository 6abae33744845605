// Sort record formatting: the fixed prefix and each field's value by its type.
#include "Qvt/reports/sort_record.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Qvtcom/base/text_fields.h"
#include "Qvtcom/text/number_field.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "Qvtdb/fields/dbfield.h"

namespace {

// Builds the text of a sort record piece by piece, so that comparing bytes at fixed columns can
// order the records. The prefix comes first, then one AppendSortValue call per sort field, which
// picks the number, date or plain text form by the field's type and brings it to the exact width.
// Nothing is kept between calls, so the caller is responsible for the order of the fields.
bool IsBlank(const char* text) {
  for (; *text != 0; ++text)
    if (*text != ' ') return false;
  return true;
}

// The number as the merge sort orders it (see the header for the negative form).
std::string NumberText(const DBFieldBase& field, const char* text, int width) {
  std::vector<char> buffer(static_cast<std::size_t>(width) + 1, ' ');
  if (std::strchr(text, '-') == nullptr) {
    rightbound(buffer.data(), text, width);
    return std::string(buffer.data(), static_cast<std::size_t>(width));
  }
  const std::int32_t code = field.GetTy();
  const int decimals = code >= 0 && code <= 4 ? code : 0;
  // Leaves the first column free for the point. Among negatives the smaller value also gets the
  // smaller text: -20.00 in 8 becomes ".9980.00", before ".9987.50" for -12.50.
  int power = width - decimals - 1;
  if (decimals > 0) --power;
  formatn(field.GetDouble() + std::pow(10.0, power), buffer.data(), width, decimals);
  buffer[0] = '.';
  return std::string(buffer.data(), static_cast<std::size_t>(width));
}

std::string DateText(const char* text) {
  if (IsBlank(text)) return "        ";
  const tval value = scandate(text);
  // Blanks keep the columns in place and compare lower than any digit.
  if (value == kInvalidTime || value == 0) return "        ";
  const SString date = StringTime(value, "%Y%m%d");
  return date.GetData() != nullptr ? date.GetData() : "        ";
}

}  // namespace

std::string SortRecordPrefix(int place, std::int64_t link, std::int64_t positionLink) {
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "%02d,%011lld,%011lld", place, static_cast<long long>(link),
                static_cast<long long>(positionLink));
  // The padded parts make 2 + 1 + 11 + 1 + 11 = 26 characters, so the fixed length taken here is
  // always filled.
  return std::string(prefix, kSortKeyStart);
}

void AppendSortValue(std::string& out, const DBFieldBase& field, int width) {
  // Agrees with the width 0 the descriptor gives an unknown field, and keeps a negative width out
  // of the unsigned conversions.
  if (width <= 0) return;
  const char* text = field.GetData() != nullptr ? field.GetData() : "";
  std::string value;
  switch (field.GetType()) {
    case kFieldNumeric:
    case kFieldYesNo:
      value = NumberText(field, text, width);
      break;
    case kFieldDate:
      value = DateText(text);
      break;
    default:
      value = text;
      break;
  }
  // Left-aligned in the width: cut or blank-padded.
  value.resize(static_cast<std::size_t>(width), ' ');
  out += value;
}
