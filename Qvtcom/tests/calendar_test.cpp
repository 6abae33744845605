// Calendar arithmetic: day numbers against an independent day-by-day walk over every day
// of years 1 to 9999, carrying of months and days, leap years, weekdays and Easter.
#include "Qvtcom/time/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Counts month lengths without the calendar functions under test, so that the walk below is a
// separate check. Entry 0 of the table is padding that lets month 1 to 12 index it directly.
// February 1900 has 28 days and February 2000 has 29.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month];
}

TEST(Calendar, EveryDayFromYear1To9999RoundTrips) {
  int64_t expected = 0;  // 1 January of year 1 is day 0, a Monday
  for (int year = 1; year <= 9999; ++year) {
    int yday = 0;
    for (int month = 1; month <= 12; ++month) {
      // The running day number advances with each day and is never reset, so after 31 December
      // 9999 it holds the number of 1 January 10000, which the check after the loops compares.
      for (int day = 1; day <= DaysInMonth(year, month); ++day, ++expected) {
        ++yday;
        // ASSERT stops at the first wrong day; with EXPECT one mistake could report millions of
        // failures.
        ASSERT_EQ(jdatum(year, month, day), expected) << year << "-" << month << "-" << day;
        int32_t y = 0, m = 0, d = 0;
        gdatum(expected, y, m, d);
        ASSERT_TRUE(y == year && m == month && d == day) << "day number " << expected;
        ASSERT_EQ(DayOfYear(year, month, day), yday) << year << "-" << month << "-" << day;
        // Weekdays count from Sunday as 0. Day 0 is a Monday, hence the added 1: (0 + 1) % 7 = 1.
        ASSERT_EQ(WeekDay(year, yday), (expected + 1) % 7) << year << "-" << month << "-" << day;
        MonthDayOfYearDay(year, yday, m, d);
        ASSERT_TRUE(m == month && d == day) << year << " day " << yday;
      }
    }
  }
  EXPECT_EQ(expected, jdatum(10000, 1, 1));
}

TEST(Calendar, KnownDayNumbers) {
  EXPECT_EQ(jdatum(1, 1, 1), 0);
  // 1999 full years give 1999 * 365 = 729635 days, plus 484 leap days (499 - 19 + 4), which makes
  // 730119.
  EXPECT_EQ(jdatum(2000, 1, 1), 730119);
  int32_t y = 0, m = 0, d = 0;
  gdatum(730119, y, m, d);
  EXPECT_EQ(y, 2000);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(WeekDay(2000, 1), 6);  // Saturday
}

TEST(Calendar, MonthsAndDaysBeyondTheirRangeCarry) {
  struct Case {
    int year, month, day;
    int carried_year, carried_month, carried_day;
  };
  // Month 0 is December of the year before, so month -10 of 2000 is February 1999. Surplus days
  // run on from the month's real length: 31 February 2001 is three days past the 28th, so 3 March.
  const Case cases[] = {
      {2000, 13, 1, 2001, 1, 1},   {2000, 0, 1, 1999, 12, 1},  {2001, 4, 31, 2001, 5, 1},
      {2001, 2, 29, 2001, 3, 1},   {2000, 2, 31, 2000, 3, 2},  {2001, 2, 31, 2001, 3, 3},
      {2000, -10, 15, 1999, 2, 15}, {2000, 26, 1, 2002, 2, 1}, {2000, 15, 1, 2001, 3, 1},
      {2000, 1, 0, 1999, 12, 31},  {2000, 1, 366, 2000, 12, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(jdatum(c.year, c.month, c.day), jdatum(c.carried_year, c.carried_month, c.carried_day));
  }
}

TEST(Calendar, LeapYears) {
  struct Case {
    int32_t year;
    int leap;
  };
  const Case cases[] = {{1600, 1}, {1700, 0}, {1900, 0}, {1996, 1}, {2000, 1},
                        {2001, 0}, {2004, 1}, {2100, 0}, {2400, 1}, {4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(IsLeapYear(c.year), c.leap);
    // The distance between two New Year's Days ties jdatum to the same leap rule as IsLeapYear.
    EXPECT_EQ(jdatum(c.year + 1, 1, 1) - jdatum(c.year, 1, 1), 365 + c.leap);
  }
}

TEST(Calendar, GdatumInvertsJdatumFarFromToday) {
  // Year 0 and negative years count like any others. Day 28 is used below because every month has
  // it, so no carry can blur the comparison.
  const int32_t years[] = {-2000000000, -4801, -4800, -1, 0, 1, 2000000000,
                           std::numeric_limits<int32_t>::max() - 1};
  for (int32_t year : years) {
    for (int month : {1, 2, 3, 12}) {
      SCOPED_TRACE(::testing::Message() << year << "-" << month);
      int32_t y = 0, m = 0, d = 0;
      gdatum(jdatum(year, month, 28), y, m, d);
      EXPECT_EQ(y, year);
      EXPECT_EQ(m, month);
      EXPECT_EQ(d, 28);
    }
  }
}

TEST(Calendar, DayNumbersBeyondThirtyTwoBitYearsAreNoDate) {
  // 900,000,000,000 days are about 2.46 billion years, more than a 32-bit year can hold.
  for (int64_t n : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
                    int64_t{900'000'000'000}, int64_t{-900'000'000'000}}) {
    SCOPED_TRACE(n);
    // Month and day start at 1, so the zeros expected below must have been written by gdatum.
    int32_t y = 0, m = 1, d = 1;
    gdatum(n, y, m, d);
    EXPECT_EQ(y, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 0);
  }
}

TEST(Calendar, WeekdayBeforeYearOneFollowsTheDayCount) {
  // 31 December of year 0 is the Sunday before day 0.
  EXPECT_EQ(WeekDay(0, 366), 0);
  // 400 years have 146097 days, exactly 20871 weeks, so weekdays repeat after them.
  EXPECT_EQ(WeekDay(-400, 1), WeekDay(0, 1));
}

TEST(Calendar, EasterSunday) {
  struct Case {
    int32_t year, month, day;
  };
  // The table includes both limits of the Easter date: 22 March (1818, 2285) and 25 April (1943,
  // 2038).
  const Case cases[] = {{1818, 3, 22}, {1943, 4, 25}, {1961, 4, 2},  {2000, 4, 23},
                        {2008, 3, 23}, {2019, 4, 21}, {2024, 3, 31}, {2025, 4, 20},
                        {2038, 4, 25}, {2285, 3, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    // EasterDayOfYear gives a day of the year, so the date is converted the same way: 31 March
    // 2024 is day 31 + 29 + 31 = 91, one more than in a common year.
    EXPECT_EQ(EasterDayOfYear(c.year), DayOfYear(c.year, c.month, c.day));
  }
}

}  // namespace
