#include "Qvt/windows/app/field_rules.h"

#include <algorithm>
#include <cmath>

#include "Qvtappl/print/print_data.h"
#include "Qvtcom/base/c_numbers.h"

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

std::optional<double> ReadNumber(const CString& text, std::int32_t formatFlags) {
  const CString number = Trim(text);
  if (number.empty()) return 0.0;
  if ((formatFlags & kFormatDecimalPoint) != 0) return qvtcom::ParseTypedNumber(number, '.', ',');
  return qvtcom::ParseTypedNumber(number, ',', '.');
}

bool NumberFitsField(double value, std::int32_t typeCode, std::int32_t length) {
  if (!std::isfinite(value)) return false;
  if (length <= 0) return true;
  const int decimals = typeCode >= 0 && typeCode < 5 ? typeCode : 0;
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(std::fabs(value) * scale) / scale;
  const double whole = std::floor(rounded);
  int places = whole >= 1.0 ? static_cast<int>(std::floor(std::log10(whole))) + 1 : 1;
  if (decimals > 0) places += decimals + 1;
  if (value < 0 && rounded != 0.0) ++places;
  return places <= length;
}

CString TypedNumberRefusal(const CString& text, std::int32_t formatFlags, std::int32_t typeCode,
                           std::int32_t length, bool signless) {
  const auto number = ReadNumber(text, formatFlags);
  if (!number) return "Die Eingabe ist keine Zahl.";
  if (typeCode == 0 && *number != std::trunc(*number)) return "Das Feld nimmt nur ganze Zahlen auf.";
  if (signless && *number < 0) return "Das Feld nimmt keine negativen Zahlen auf.";
  if (!NumberFitsField(*number, typeCode, length)) return "Die Zahl ist zu gro\xDF f\xFCr das Feld.";
  return CString();
}

CString DateInput(CString text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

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

CString FocusedNumberText(const CString& display, std::int32_t formatFlags) {
  const auto first = display.find_first_not_of(' ');
  const CString text = first == CString::npos ? CString() : display.substr(first);
  const auto value = ReadNumber(text, formatFlags);
  if (value && *value == 0.0) return CString();
  return text;
}

}  // namespace fieldrules
