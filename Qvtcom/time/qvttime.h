// Time values: signed 64-bit counts of tenths of a second since 1 January of year 1,
// 00:00:00.0 (proleptic Gregorian calendar, local time), their broken-down form QVTTime,
// unit arithmetic, differences and sums in calendar units, and the current local time.
// Formatting and scanning live in time_format.h and time_scan.h. No shared state.
#pragma once

#include <cstdint>
#include <limits>

#include "Qvtcom/export.h"

using tval = int64_t;

// Marks a missing or unusable time: only the sign bit set.
inline constexpr tval kInvalidTime = std::numeric_limits<int64_t>::min();

inline constexpr int64_t kTenthsPerSecond = 10;
inline constexpr int64_t kTenthsPerMinute = 600;
inline constexpr int64_t kTenthsPerHour = 36000;
inline constexpr int64_t kTenthsPerDay = 864000;
inline constexpr int64_t kTenthsPerWeek = 6048000;

namespace qvtcom {
// Two's-complement product, as the hardware gives it, without undefined behaviour.
constexpr int64_t WrappingMul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
}  // namespace qvtcom

// A count of units as a time span in tenths (products wrap around in 64 bits).
constexpr tval SecVal(int64_t count) { return qvtcom::WrappingMul(count, kTenthsPerSecond); }
constexpr tval MinVal(int64_t count) { return qvtcom::WrappingMul(count, kTenthsPerMinute); }
constexpr tval HourVal(int64_t count) { return qvtcom::WrappingMul(count, kTenthsPerHour); }
constexpr tval DayVal(int64_t count) { return qvtcom::WrappingMul(count, kTenthsPerDay); }
constexpr tval WeekVal(int64_t count) { return qvtcom::WrappingMul(count, kTenthsPerWeek); }

// A time value or span in whole units, truncating toward 0.
constexpr int64_t TSeconds(tval t) { return t / kTenthsPerSecond; }
constexpr int64_t TMinutes(tval t) { return t / kTenthsPerMinute; }
constexpr int64_t THours(tval t) { return t / kTenthsPerHour; }
constexpr int64_t TDays(tval t) { return t / kTenthsPerDay; }
constexpr int64_t TWeeks(tval t) { return t / kTenthsPerWeek; }

// Day and week numbers of a time value, cut to 32 bits.
constexpr int32_t TGetDays(tval t) { return static_cast<int32_t>(t / kTenthsPerDay); }
constexpr int32_t TGetWeeks(tval t) { return static_cast<int32_t>(t / kTenthsPerWeek); }

// Broken-down time. Field order and widths are those of the system's 32-bit fields.
struct QVTCOM_API QVTTime {
  int32_t year = 1;
  int32_t month = 1;   // 1-12
  int32_t day = 1;     // 1-31
  int32_t hour = 0;    // 0-23
  int32_t minute = 0;  // 0-59
  int32_t second = 0;  // 0-59
  int32_t tenth = 0;   // 0-9
  int32_t yday = 0;    // day of the year, 1 for 1 January
  int32_t wday = 0;    // weekday, 0 = Sunday ... 6 = Saturday

  QVTTime() = default;
  // The broken-down form of a time value. Negative values break down with truncating
  // remainders, so most of them (and values beyond 32-bit years) are not valid.
  explicit QVTTime(tval value);

  // The time value of the fields, unchecked: days and months beyond their ends carry
  // into the following months and years.
  tval Value() const;
  // Fields in range and the day within its month (year, yday not checked).
  bool IsValid() const;
};

// Windows' broken-down time, kept for conversions of file times and host interfaces.
struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;  // 0 = Sunday
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};

QVTCOM_API tval SYSTEMTIMETotval(const SYSTEMTIME& st);
// Fields that do not fit 16 bits are cut to their low 16 bits.
QVTCOM_API void tvalToSYSTEMTIME(tval value, SYSTEMTIME& st);

// The current local time, to the tenth of a second.
QVTCOM_API tval GetSysTime();

// 1 when the value breaks down into a valid date and time and lies within the bounds
// (inclusive; a bound of -1 means none), else 0.
QVTCOM_API int IsValidDate(tval value, tval lower, tval upper);

// later - earlier in the unit named by the first character of unit:
// "T" tenths, "S" seconds, "M" minutes, "h" hours, "d" days, "W"/"w" weeks (truncating),
// "Y"/"y" difference of the calendar years, "m" months by calendar fields; any other 0.
QVTCOM_API int64_t TimeDiff(tval later, tval earlier, const char* unit);

// value moved by count units (the units of TimeDiff). Years and months move the calendar
// fields and carry overflowing days into the next month (31 January + 1 month is 3 March).
// kInvalidTime for any other unit, and for a result that 64 bits cannot hold.
QVTCOM_API tval TimeAdd(tval value, int64_t count, const char* unit);
