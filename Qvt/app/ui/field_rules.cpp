/*
 * Checks and converts what is entered in date and number fields, through free functions that keep
 * no state. Comma and point are both accepted as typed, and the conversions turn the comma into a
 * point. ReadNumber is the strict reading of a number, and FocusedNumberText builds on it to tell
 * a zero from other content.
 */
#include "Qvt/app/ui/field_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace fieldrules {

namespace {
constexpr char kBackspace = '\b';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

CString Trim(const CString& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == CString::npos) return CString();
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}
}  // namespace

bool AcceptsTypedChar(fieldtype type, char c) {
  if (c == kBackspace) return true;
  switch (type) {
    case kFieldDate:
      return IsDigit(c) || c == ',' || c == '.';
    case kFieldNumeric:
      return IsDigit(c) || c == ',' || c == '-' || c == '.' || c == '+';
    default:
      return true;
  }
}

// Blank text counts as 0, while nullopt means no number: "-1,5" gives -1.5, but "1,2,3" fails
// because only the first comma becomes a point.
std::optional<double> ReadNumber(const CString& text) {
  CString number = Trim(text);
  if (number.empty()) return 0.0;
  const auto comma = number.find(',');
  if (comma != CString::npos) number[comma] = '.';
  // Digits with at most one point after an optional sign; strtod alone would take
  // "1x" as 1, "inf" or hexadecimal numbers.
  std::size_t at = (number[0] == '-' || number[0] == '+') ? 1 : 0;
  bool digits = false;
  bool point = false;
  for (; at < number.size(); ++at) {
    if (IsDigit(number[at])) {
      digits = true;
    } else if (number[at] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return std::strtod(number.c_str(), nullptr);
}

CString DateInput(CString text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

// Positions outside the text are clamped. Putting the line "XY" over 2 to 4 of "abcdef" gives
// "abXYef"; a maxLength of 5 cuts the end of the whole result, "abXYe", and 0 or less sets no
// limit.
CString PasteInto(const CString& text, int start, int end, CString clip, int maxLength) {
  const CString line = BreakString(clip);
  const int size = static_cast<int>(text.size());
  start = std::clamp(start, 0, size);
  end = std::clamp(end, start, size);
  CString result = text.substr(0, static_cast<std::size_t>(start)) + line +
                   text.substr(static_cast<std::size_t>(end));
  if (maxLength > 0 && static_cast<int>(result.size()) > maxLength) {
    result.resize(static_cast<std::size_t>(maxLength));
  }
  return result;
}

// Zero and blank come up empty; unreadable text stays, less its leading spaces.
CString FocusedNumberText(const CString& display) {
  const auto first = display.find_first_not_of(' ');
  const CString text = first == CString::npos ? CString() : display.substr(first);
  const auto value = ReadNumber(text);
  if (value && *value == 0.0) return CString();
  return text;
}

}  // namespace fieldrules
