// Locale-free number parsing over std::from_chars (integers and doubles), and
// printf-style formatting with the "C" locale installed for the calling thread only
// (platform::CLocaleScope), so that a process whose locale a user interface set (a
// German desktop writes "2,68") still prints "2.68".
#include "Qvtcom/base/c_numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

#include "platform/base/c_locale.h"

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
  const std::int64_t value = ParseCLong(text);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::int64_t ParseCLong(const char* text, bool* found) {
  const char* p = SkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  const char* end = p;
  while (qvtcom::IsCDigit(*end)) ++end;
  if (found != nullptr) *found = end != p;
  // The magnitude unsigned, so that the most negative value reads too; anything larger
  // than that saturates.
  constexpr std::uint64_t kMax = std::uint64_t{std::numeric_limits<std::int64_t>::max()};
  std::uint64_t value = 0;
  if (std::from_chars(p, end, value).ec == std::errc::result_out_of_range || value > kMax) value = kMax + 1;
  if (negative) return value > kMax ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
  return value > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(value);
}

double ParseCDouble(const char* text) { return ParseCDouble(text, nullptr); }

double ParseCDouble(const char* text, const char** end) {
  if (end != nullptr) *end = text;
  const char* p = SkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // from_chars takes no sign of its own here, so "--1" stays unparsed as in strtod.
  if (*p == '-' || *p == '+') return 0.0;
  const char* last = p;
  while (*last) ++last;
  double value = 0.0;
  const auto result = std::from_chars(p, last, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    value = Overflows(p, result.ptr) ? HUGE_VAL : 0.0;
  else if (result.ec != std::errc())
    return 0.0;
  if (end != nullptr) *end = result.ptr;
  return negative ? -value : value;
}

std::optional<double> ParseTypedNumber(std::string_view text, char decimal, char thousands) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsCSpace(text[first])) ++first;
  while (last > first && IsCSpace(text[last - 1])) --last;
  text = text.substr(first, last - first);
  // The number rewritten with a plain decimal point for from_chars, which takes no "+".
  std::string plain;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') plain.push_back('-');
    text.remove_prefix(1);
  }
  std::size_t separator = text.find(decimal);
  if (separator == std::string_view::npos) {
    // One separator of the other notation that groups nothing (a group is 1 to 3 digits
    // without a leading zero before it, and 3 after) is the decimal separator.
    const std::size_t other = text.find(thousands);
    if (other != std::string_view::npos && text.find(thousands, other + 1) == std::string_view::npos) {
      const bool groups = other >= 1 && other <= 3 && text.front() != '0' && text.size() - other - 1 == 3;
      if (!groups) separator = other;
    }
  }
  const std::string_view whole = text.substr(0, separator);
  const std::string_view fraction =
      separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
  // Group separators of the whole part: none first, 1 to 3 digits without a leading zero
  // before the first one and exactly 3 after each.
  std::size_t digits = 0;
  std::size_t since_group = 0;
  bool grouped = false;
  for (char c : whole) {
    if (IsCDigit(c)) {
      plain.push_back(c);
      ++digits;
      ++since_group;
    } else if (c == thousands && since_group > 0 && (grouped ? since_group == 3 : since_group <= 3)) {
      grouped = true;
      since_group = 0;
    } else {
      return std::nullopt;
    }
  }
  if (grouped && (since_group != 3 || whole.front() == '0')) return std::nullopt;
  plain.push_back('.');
  for (char c : fraction) {
    if (!IsCDigit(c)) return std::nullopt;
    plain.push_back(c);
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  double value = 0.0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return std::nullopt;
  return value == 0.0 ? 0.0 : value;  // "-0" is stored as 0
}

int FormatCLocale(char* buffer, std::size_t size, const char* format, va_list args) {
  const platform::CLocaleScope in_c;
  return std::vsnprintf(buffer, size, format, args);
}

}  // namespace qvtcom
