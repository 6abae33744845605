/*
 * Works out texts for mask fields as plain functions on strings, so the results depend only on the
 * arguments.
 */
#include "Qvt/windows/app/field_rules.h"

#include <algorithm>

namespace fieldrules {

namespace {
constexpr char kBackspace = '\b';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool AcceptsTypedChar(fieldtype type, char c) {
  if (c == kBackspace) return true;
  switch (type) {
    case kFieldDate:
      return IsDigit(c) || c == ',' || c == '.';
    default:
      return true;
  }
}

CString DateInput(CString text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

CString PasteInto(const CString& text, int start, int end, CString clip, int maxLength) {
  const CString line = BreakString(clip);
  const int size = static_cast<int>(text.size());
  start = std::clamp(start, 0, size);
  // Both ends are forced into the text, and an end before start becomes start. "12345" with
  // selection 1 to 3 and "9" pasted gives "1945", cut to "194" for a maxLength of 3.
  end = std::clamp(end, start, size);
  CString result = text.substr(0, static_cast<std::size_t>(start)) + line +
                   text.substr(static_cast<std::size_t>(end));
  if (maxLength > 0 && static_cast<int>(result.size()) > maxLength) {
    result.resize(static_cast<std::size_t>(maxLength));
  }
  return result;
}

CString FocusedNumberText(const CString& display, std::int32_t formatFlags) {
  const auto first = display.find_first_not_of(' ');
  const CString text = first == CString::npos ? CString() : display.substr(first);
  const auto value = ReadNumber(text, formatFlags);
  // A "0" behind blanks gives an empty text, while text that is no number is shown without its
  // leading blanks.
  if (value && *value == 0.0) return CString();
  return text;
}

}  // namespace fieldrules
