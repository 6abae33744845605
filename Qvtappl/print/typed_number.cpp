/*
 * Turns typed text into a number, judges whether a numeric field can hold it, and writes a number
 * back as text. TypedNumberRefusal reads through ReadNumber, then checks for a fraction, the sign
 * and the room, and answers the first reason that applies. Reading and writing both follow
 * kFormatDecimalPoint, so their separators must change together.
 */
#include "Qvtappl/print/typed_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtcom/base/c_numbers.h"

namespace typednumber {

namespace {

// Strips spaces only, not tabs; a text of nothing but spaces becomes empty.
CString Trim(const CString& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == CString::npos) return CString();
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

int Decimals(std::int32_t typeCode) { return typeCode >= 0 && typeCode < 5 ? typeCode : 0; }

}  // namespace

std::optional<double> ReadNumber(const CString& text, std::int32_t formatFlags) {
  const CString number = Trim(text);
  if (number.empty()) return 0.0;
  if ((formatFlags & kFormatDecimalPoint) != 0) return qvtcom::ParseTypedNumber(number, '.', ',');
  return qvtcom::ParseTypedNumber(number, ',', '.');
}

bool NumberFitsField(double value, std::int32_t typeCode, std::int32_t length) {
  if (!std::isfinite(value)) return false;
  if (length <= 0) return true;
  const int decimals = Decimals(typeCode);
  const double scale = std::pow(10.0, decimals);
  // Rounding comes before counting because it can add a digit: 999.996 with code 2 becomes 1000.00
  // and needs 7 places, not 6.
  const double rounded = std::round(std::fabs(value) * scale) / scale;
  const double whole = std::floor(rounded);
  int places = whole >= 1.0 ? static_cast<int>(std::floor(std::log10(whole))) + 1 : 1;
  if (decimals > 0) places += decimals + 1;
  // A negative number that rounds to zero needs no place for a sign.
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

bool Signless(CPrintData& item) {
  auto* control = dynamic_cast<CPrintControl*>(&item);
  if (control == nullptr) return false;
  const CString range = control->GetPlText();
  // Without a backslash the whole text counts as the minimum; "-5\5" gives -5, so the answer is
  // false.
  const CString minimum = Trim(range.substr(0, range.find('\\')));
  if (minimum.empty()) return false;
  const auto value = ReadNumber(minimum);
  return value && *value >= 0;
}

CString TypedText(double value, std::int32_t typeCode, std::int32_t formatFlags) {
  if (!std::isfinite(value)) return CString();
  const int decimals = Decimals(typeCode);
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A number too long for the buffer, such as 1e70, yields an empty text.
  if (written.ec != std::errc()) return CString();
  CString text(buffer, static_cast<std::size_t>(written.ptr - buffer));
  // Drops the sign of a rounded zero: -0.004 with code 2 gives "0.00". This must precede the comma
  // replacement, as the test looks for ".".
  if (text == "-0" || text.find_first_not_of("-0.") == CString::npos) text.erase(0, text.front() == '-' ? 1 : 0);
  if ((formatFlags & kFormatDecimalPoint) == 0) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace typednumber
