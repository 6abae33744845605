// Locale-free number parsing over std::from_chars, and printf-style formatting with the
// "C" locale installed for the calling thread only (uselocale), so that a process whose
// locale a user interface set (a German desktop writes "2,68") still prints "2.68".
#include "Qvtcom/base/c_numbers.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <system_error>

namespace qvtcom {
namespace {

const char* SkipSpace(const char* p) {
  while (IsCSpace(*p)) ++p;
  return p;
}

// For a number from_chars found out of range: does its decimal exponent point above 1
// (overflow) rather than below (underflow)?
bool Overflows(const char* p, const char* end) {
  long magnitude = 0;
  bool leading = true;
  for (; p < end && qvtcom::IsCDigit(*p); ++p) {
    if (*p != '0') leading = false;
    if (!leading) ++magnitude;
  }
  if (p < end && *p == '.') {
    for (++p; p < end && qvtcom::IsCDigit(*p); ++p) {
      if (!leading) break;
      if (*p != '0') leading = false;
      else --magnitude;
    }
    while (p < end && qvtcom::IsCDigit(*p)) ++p;
  }
  long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    for (; p < end && qvtcom::IsCDigit(*p); ++p)
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0;
}

}  // namespace

int ParseCInt(const char* text) {
  const char* p = SkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; qvtcom::IsCDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > 1LL + INT_MAX) value = 1LL + INT_MAX;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::int64_t ParseCLong(const char* text, bool* found) {
  const char* p = SkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (found != nullptr) *found = qvtcom::IsCDigit(*p);
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = std::uint64_t{std::numeric_limits<std::int64_t>::max()};
  for (; qvtcom::IsCDigit(*p); ++p) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    value = value > (kMax + 1 - digit) / 10 ? kMax + 1 : value * 10 + digit;
  }
  if (negative) return value > kMax ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
  return value > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(value);
}

double ParseCDouble(const char* text) {
  const char* p = SkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // from_chars takes no sign of its own here, so "--1" stays unparsed as in strtod.
  if (*p == '-' || *p == '+') return 0.0;
  const char* end = p;
  while (*end) ++end;
  double value = 0.0;
  const auto result = std::from_chars(p, end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    value = Overflows(p, result.ptr) ? HUGE_VAL : 0.0;
  else if (result.ec != std::errc())
    return 0.0;
  return negative ? -value : value;
}

int FormatCLocale(char* buffer, std::size_t size, const char* format, va_list args) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const locale_t previous = uselocale(c_locale);
  const int n = std::vsnprintf(buffer, size, format, args);
  uselocale(previous);
  return n;
}

}  // namespace qvtcom
