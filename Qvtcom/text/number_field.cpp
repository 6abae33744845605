// formatn over std::to_chars: "%.*f" and to_chars with a precision both print the exact
// decimal expansion correctly rounded, so the field is the same as the C library's
// without depending on its locale. The width is applied by rightbound.
#include "Qvtcom/text/number_field.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/text_fields.h"

namespace {

// value printed like "%.*f" with the given precision (a negative one means 6, as in C).
std::string PrintFixed(double value, int decimals) {
  if (decimals < 0) decimals = 6;
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The largest double has 309 integer digits.
  std::string text(320 + static_cast<size_t>(decimals), '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                    std::chars_format::fixed, decimals);
  text.resize(static_cast<size_t>(result.ptr - text.data()));
  return text;
}

// Whole numbers below 2^31 in magnitude with 0 to 4 decimals: their digits and that many
// zeros, which is what the general way below prints for them (its nudge, two units in
// the last place, stays far below half a unit of the fourth decimal there). Numeric
// fields mostly hold such values, and the general way costs a fixed-precision print into
// a string. The text's length, or -1 for any other value.
int FormatWholeNumber(double value, int decimals, char (&text)[24]) {
  if (decimals < 0 || decimals >= 5 || !(std::fabs(value) < 2147483648.0) ||
      value != std::trunc(value))
    return -1;
  char* end = std::to_chars(text, text + 12, static_cast<long long>(value)).ptr;
  if (decimals > 0) {
    *end++ = '.';
    std::memset(end, '0', static_cast<std::size_t>(decimals));
    end += decimals;
  }
  *end = '\0';
  return static_cast<int>(end - text);
}

}  // namespace

double formatn(double value, char* dest, int width, int decimals) {
  char whole[24];
  if (const int length = FormatWholeNumber(value, decimals, whole); length >= 0) {
    rightbound(dest, whole, width);
    // A whole number that fits reads back as itself (as 0 for -0, whose text is "0"):
    // the field need not be read again, which cost most of the time of storing a
    // number into a field.
    if (length <= width) return static_cast<double>(static_cast<long long>(value));
    return qvtcom::ParseCDouble(dest);
  }
  std::string text;
  if (decimals < 5) {
    int exponent = 0;
    double mantissa = std::frexp(value, &exponent);
    const double nudge = std::ldexp(1.0, -52);
    mantissa = mantissa >= 0 ? mantissa + nudge : mantissa - nudge;
    text = PrintFixed(std::ldexp(mantissa, exponent), decimals);
  } else {
    text = PrintFixed(value, 6);
    if (text.find('.') != std::string::npos) {
      while (!text.empty() && text.back() == '0') text.pop_back();
      if (!text.empty() && text.back() == '.') text.pop_back();
    }
  }
  rightbound(dest, text.c_str(), width);
  return qvtcom::ParseCDouble(dest);
}
