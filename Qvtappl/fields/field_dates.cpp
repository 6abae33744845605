// Date helpers of field texts. AddDate answers a value of its own per call: no buffer is
// shared between callers.
#include "Qvtappl/fields/field_dates.h"

#include <cstring>

#include "Qvtcom/time/time_format.h"
#include "Qvtcom/time/time_scan.h"
#include "platform/base/text_or_empty.h"

namespace {

// Scans field texts into time values and stops with a failure answer when a scan gives
// kInvalidTime: -1, or an empty string from AddDate. checkdate and AddDate print a time value back
// in a form chosen by the length of the input text. No state is kept between calls.
constexpr char kDateLongFormat[] = "%d.%m.%Y";
constexpr char kDateShortFormat[] = "%d.%m.%y";
constexpr std::size_t kDateShortLength = 8;
constexpr std::size_t kDateLongestText = 10;   // what a checked date may grow to
constexpr std::size_t kAddDateLongestInput = 11;

const char* DateFormatFor(const char* text) {
  // Only the length counts: "01.02.24" has 8 characters, and so has "1.2.2024", which therefore
  // gets the two-digit year as well.
  return std::strlen(text) == kDateShortLength ? kDateShortFormat : kDateLongFormat;
}

tval ScanFieldDate(const char* text) { return text != nullptr ? scandate(text) : kInvalidTime; }

}  // namespace

int checkdate(char* text, tval& time) {
  const tval value = ScanFieldDate(text);
  if (value == kInvalidTime) {
    time = 0;
    return -1;
  }
  const SString normal = StringTime(value, DateFormatFor(text));
  // Tested before the copy, because 10 characters and the zero fill the 11 bytes the caller must
  // provide.
  if (normal.Empty() || static_cast<std::size_t>(normal.Len()) > kDateLongestText) {
    time = 0;
    return -1;
  }
  std::memcpy(text, normal.GetData(), static_cast<std::size_t>(normal.Len()) + 1);
  time = value;
  return 0;
}

SString AddDate(const char* text, std::int64_t count, const char* unit) {
  if (text == nullptr || std::strlen(text) > kAddDateLongestInput) return SString();
  const tval value = scandate(text);
  if (value == kInvalidTime) return SString();
  const tval moved = TimeAdd(value, count, platform::TextOrEmpty(unit));
  if (moved == kInvalidTime) return SString();
  return StringTime(moved, DateFormatFor(text));
}

int DiffDate(const char* first, const char* second, std::int64_t& difference, int unit) {
  const tval a = ScanFieldDate(first);
  const tval b = ScanFieldDate(second);
  difference = 0;
  if (a == kInvalidTime || b == kInvalidTime) return -1;
  switch (unit) {
    case kDiffDays:
      difference = TimeDiff(a, b, "d");
      break;
    case kDiffMonths:
      difference = TimeDiff(a, b, "m");
      break;
    case kDiffQuarters:
      // The division drops the rest: 5 months are 1 quarter, -5 months are -1.
      difference = TimeDiff(a, b, "m") / 3;
      break;
    case kDiffYears:
      difference = TimeDiff(a, b, "y");
      break;
    case kDiffWeeks:
      difference = TimeDiff(a, b, "d") / 7;
      break;
    default:
      difference = a - b;
      break;
  }
  return 0;
}

int DayOfWeek(const char* text) {
  const tval value = ScanFieldDate(text);
  if (value == kInvalidTime) return -1;
  // The remainder counts tenths of a second, not days; a week has 7 * 24 * 3600 * 10 = 6048000 of
  // them, so it fits an int.
  return static_cast<int>(value % kTenthsPerWeek);
}
