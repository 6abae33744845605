// The raw value comparisons. A value is read only up to its first zero byte within the
// length, so a short zero-terminated text is never read past its end.
#include "Qvtdb/fields/field_compare.h"

#include <cstring>
#include <string>
#include <string_view>

#include "Qvtcom/c_numbers.h"
#include "Qvtcom/qvttime.h"
#include "Qvtcom/time_scan.h"

namespace {

constexpr char kHighestDate[] = "31.12.9999";

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The first length bytes of value, or fewer when a zero byte comes first.
std::string_view Bytes(const char* value, std::int32_t length) {
  if (value == nullptr || length <= 0) return {};
  const void* zero = std::memchr(value, 0, static_cast<std::size_t>(length));
  const std::size_t n = zero != nullptr
                            ? static_cast<std::size_t>(static_cast<const char*>(zero) - value)
                            : static_cast<std::size_t>(length);
  return {value, n};
}

std::string_view WholeText(const char* value) {
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// -2 when neither value is the highest, else the order that the highest value decides.
int HighestOrder(const char* a, const char* b, std::int32_t length) {
  const bool highA = IsHighestValue(a, length);
  const bool highB = IsHighestValue(b, length);
  if (!highA && !highB) return -2;
  return Sign(highA, highB);
}

// read(the value's text as a zero-terminated string), in a buffer on the stack for the
// usual short field, so a comparison allocates nothing.
template <typename Read>
auto ReadText(std::string_view bytes, Read read) {
  char text[64];
  if (bytes.size() >= sizeof text) return read(std::string(bytes).c_str());
  std::memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = 0;
  return read(static_cast<const char*>(text));
}

double NumberOf(const char* value, std::int32_t length) {
  if (IsHighestValue(value, length)) {
    return qvtcom::ParseCDouble(std::string(static_cast<std::size_t>(length), '9').c_str());
  }
  return ReadText(Bytes(value, length), [](const char* text) { return qvtcom::ParseCDouble(text); });
}

// Numeric key fields are mostly right-aligned whole numbers. For such a value (blanks,
// then only digits) the significant digits, leading zeros dropped, compare as the numbers
// do without reading them into a double: more digits is more, equal counts compare
// byte-wise. Up to 15 digits only, where the double that the general way reads is exact.
constexpr std::size_t kExactDigits = 15;

// The value up to length or its first zero byte, in one pass.
bool ScanWholeNumber(const char* value, std::int32_t length, std::string_view* digits) {
  std::int32_t i = 0;
  while (i < length && value[i] == ' ') ++i;
  while (i < length && value[i] == '0') ++i;
  const std::int32_t first = i;
  for (; i < length && value[i] != 0; ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  *digits = std::string_view(value + first, static_cast<std::size_t>(i - first));
  return digits->size() <= kExactDigits;
}

// Date key fields mostly hold the full form "DD.MM.YYYY". Two such values compare as
// their (year, month, day) without being scanned into time values, when both are dates
// the calendar has: an impossible one scans as the lowest time, and a year below 100
// takes a century, so those go the general way.
struct CalendarDate {
  std::int32_t year = 0, month = 0, day = 0;
};

bool FullDate(std::string_view value, CalendarDate* date) {
  if (value.size() != 10 || value[2] != '.' || value[5] != '.') return false;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  const auto digit = [&](std::size_t i) { return static_cast<std::int32_t>(value[i] - '0'); };
  date->day = digit(0) * 10 + digit(1);
  date->month = digit(3) * 10 + digit(4);
  date->year = digit(6) * 1000 + digit(7) * 100 + digit(8) * 10 + digit(9);
  if (date->year < 100) return false;
  QVTTime calendar;
  calendar.year = date->year;
  calendar.month = date->month;
  calendar.day = date->day;
  return calendar.IsValid();
}

tval DateOf(const char* value, std::int32_t length) {
  if (IsHighestValue(value, length)) return scandate(kHighestDate);
  return ReadText(Bytes(value, length), [](const char* text) { return scandate(text); });
}

}  // namespace

bool IsHighestValue(const char* value, std::int32_t length) {
  if (value == nullptr || length <= 0) return false;
  for (std::int32_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(value[i]) != 0xFF) return false;
  }
  return true;
}

int AlphaCompare(const char* a, const char* b, std::int32_t length, std::uint32_t flags) {
  if (length == 0) return 0;
  const platform::TextCase mode = platform::TextCaseFromFlags(flags);
  if (length < 0) return platform::CollateCompare(WholeText(a), WholeText(b), mode);
  const int highest = HighestOrder(a, b, length);
  if (highest != -2) return highest;
  // A value that ends before length compares as its text up to the zero; a full-length
  // value as its length bytes. Neither is read past the field.
  return platform::CollateCompare(Bytes(a, length), Bytes(b, length), mode);
}

int DateCompare(const char* a, const char* b, std::int32_t length) {
  CalendarDate dateA, dateB;
  if (FullDate(Bytes(a, length), &dateA) && FullDate(Bytes(b, length), &dateB)) {
    if (dateA.year != dateB.year) return Sign(dateA.year, dateB.year);
    if (dateA.month != dateB.month) return Sign(dateA.month, dateB.month);
    return Sign(dateA.day, dateB.day);
  }
  return Sign(DateOf(a, length), DateOf(b, length));
}

int DoubleCompare(const char* a, const char* b, std::int32_t length) {
  // The highest value (all bytes 0xFF) is no plain number and goes the general way.
  std::string_view digitsA, digitsB;
  if (a != nullptr && b != nullptr && ScanWholeNumber(a, length, &digitsA) &&
      ScanWholeNumber(b, length, &digitsB)) {
    if (digitsA.size() != digitsB.size()) return Sign(digitsA.size(), digitsB.size());
    for (std::size_t i = 0; i < digitsA.size(); ++i) {  // a few digits: no library call
      if (digitsA[i] != digitsB[i]) return digitsA[i] < digitsB[i] ? -1 : 1;
    }
    return 0;
  }
  return Sign(NumberOf(a, length), NumberOf(b, length));
}

int BoolCompare(const char* a, const char* b) {
  const auto first = [](const char* v) { return v != nullptr ? static_cast<signed char>(*v) : 0; };
  return Sign(first(a), first(b));
}
