// Calendar arithmetic over day numbers (proleptic Gregorian, day 0 = 1 January of year 1).
// jdatum and gdatum are the Julian-day formulas shifted by 1721426. Divisions round toward
// minus infinity: for every date from year -4799 and month up to 14 this equals the usual
// truncating form, and beyond that it keeps the carrying of months and days exact, so
// gdatum stays the inverse of jdatum over the whole 32-bit year range.
#include "Qvtcom/time/calendar.h"

#include <limits>

namespace {

constexpr int64_t kDayNumberOfJulianDayZero = 1721426;

// A little more than 2^31 years of days; farther day numbers have no 32-bit year and
// are rejected before any arithmetic can overflow (nearer ones are checked by year).
constexpr int64_t kMaxDayNumberMagnitude = 800'000'000'000;

constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

}  // namespace

int IsLeapYear(int32_t year) {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int64_t jdatum(int32_t year, int32_t month, int32_t day) {
  // Shift the year to start in March, so that the leap day is the year's last day.
  const int64_t a = FloorDiv(14 - int64_t{month}, 12);
  const int64_t y = int64_t{year} + 4800 - a;
  const int64_t m = int64_t{month} + 12 * a - 3;
  return int64_t{day} + FloorDiv(153 * m + 2, 5) + 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) +
         FloorDiv(y, 400) - 32045 - kDayNumberOfJulianDayZero;
}

void gdatum(int64_t day_number, int32_t& year, int32_t& month, int32_t& day) {
  if (day_number > kMaxDayNumberMagnitude || day_number < -kMaxDayNumberMagnitude) {
    year = std::numeric_limits<int32_t>::min();
    month = 0;
    day = 0;
    return;
  }
  // Richards' inverse of the Julian day number: 400-year cycles, then 4-year cycles,
  // then the month within a March-based year.
  const int64_t a = day_number + kDayNumberOfJulianDayZero + 32044;
  const int64_t b = FloorDiv(4 * a + 3, 146097);
  const int64_t c = a - FloorDiv(146097 * b, 4);
  const int64_t d = (4 * c + 3) / 1461;
  const int64_t e = c - 1461 * d / 4;
  const int64_t m = (5 * e + 2) / 153;
  const int64_t full_year = 100 * b + d - 4800 + m / 10;
  if (full_year > std::numeric_limits<int32_t>::max() ||
      full_year < std::numeric_limits<int32_t>::min() + 1) {
    year = std::numeric_limits<int32_t>::min();
    month = 0;
    day = 0;
    return;
  }
  year = static_cast<int32_t>(full_year);
  month = static_cast<int32_t>(m + 3 - 12 * (m / 10));
  day = static_cast<int32_t>(e - (153 * m + 2) / 5 + 1);
}

int32_t DayOfYear(int32_t year, int32_t month, int32_t day) {
  const int32_t c = (month + 10) / 13;  // 1 from March on
  int32_t yday = day + (month + 2) * 611 / 20 - 2 * c - 91;
  if (IsLeapYear(year)) yday += c;
  return yday;
}

int32_t WeekDay(int32_t year, int32_t yday) {
  const int64_t y = int64_t{year} - 1;
  const int64_t in_century = FloorMod(y, 100);
  return static_cast<int32_t>(FloorMod(
      yday + 5 * FloorDiv(y, 100) + FloorDiv(y, 400) + in_century / 4 + in_century + 28, 7));
}

void MonthDayOfYearDay(int32_t year, int32_t yday, int32_t& month, int32_t& day) {
  int32_t ignored_year = 0;
  gdatum(jdatum(year, 1, 1) + yday - 1, ignored_year, month, day);
}

int32_t EasterDayOfYear(int32_t year) {
  // Anonymous Gregorian computus (Meeus/Jones/Butcher).
  const int64_t y = year;
  const int64_t golden = FloorMod(y, 19);
  const int64_t century = FloorDiv(y, 100);
  const int64_t in_century = FloorMod(y, 100);
  const int64_t leap_skips = FloorDiv(century, 4);
  const int64_t century_rest = FloorMod(century, 4);
  const int64_t moon_shift = FloorDiv(century + 8, 25);
  const int64_t moon_correction = FloorDiv(century - moon_shift + 1, 3);
  const int64_t epact = FloorMod(19 * golden + century - leap_skips - moon_correction + 15, 30);
  const int64_t weekday_shift =
      FloorMod(32 + 2 * century_rest + 2 * (in_century / 4) - epact - in_century % 4, 7);
  const int64_t correction = (golden + 11 * epact + 22 * weekday_shift) / 451;
  const int64_t month_day = epact + weekday_shift - 7 * correction + 114;
  return DayOfYear(year, static_cast<int32_t>(month_day / 31),
                   static_cast<int32_t>(month_day % 31 + 1));
}
