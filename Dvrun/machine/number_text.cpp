// Locale-free number texts for the built-ins.
#include "Dvrun/machine/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace dvrun::internal {

// Turns integers and reals into text through to_chars in buffers sized for the longest result, and
// truncates reals to integers after a range test that also stops NaN.
std::string IntText(std::int32_t value) {
  char digits[16];
  auto r = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, r.ptr);
}

std::string LongText(std::int64_t value) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, r.ptr);
}

std::string FixedText(double value, int decimals) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (decimals < 0) decimals = 6;  // as printf does with a negative precision
  if (decimals > 400) decimals = 400;
  // The largest double has 309 integer digits; with a sign and a point that is 311, so 320 plus
  // the decimals is enough.
  std::string text(320 + static_cast<std::size_t>(decimals), '\0');
  auto r = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  text.resize(static_cast<std::size_t>(r.ptr - text.data()));
  return text;
}

std::int32_t RealToInt(double value) {
  // -2147483648.5 passes and truncates to -2147483648. The test is negated because comparisons
  // with NaN are false, which sends NaN to the minimum too.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int64_t RealToLong(double value) {
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace dvrun::internal
