// Locale-free number reading and writing for booking values and configuration numbers.
#include "accounting_converter/text_rules.h"

#include <charconv>
#include <cmath>

#include "platform/text/case_map.h"

namespace zorb {

std::string Upper1252(std::string_view text) {
  std::string upper(text);
  platform::UpperInPlace1252(upper.data(), upper.size());
  return upper;
}

double NumberOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

int IntegerOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1000000000LL) value = value * 10 + (text[i] - '0');
  }
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int>(negative ? -value : value);
}

std::string NumberText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

}  // namespace zorb
