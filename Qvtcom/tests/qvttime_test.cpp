// Time values: broken-down form and its validity, bounds, SYSTEMTIME, the current time,
// and differences and sums in calendar units with their overflow and unit errors.
#include "Qvtcom/time/qvttime.h"

#include <gtest/gtest.h>

#include "Qvtcom/tests/time_test_support.h"

#include "Qvtcom/time/calendar.h"
#include "platform/base/clock.h"

namespace {

using timetest::At;

// Pins down the arithmetic of time values, which count tenths of a second from the start of 1
// January of year 1. QVTTime breaks such a number into fields and puts it together again,
// IsValidDate checks it against bounds, and TimeDiff and TimeAdd work on it in units chosen by a
// letter. The expected values are mostly built with At from calendar fields. kInvalidTime is the
// marker TimeAdd returns when it has no result, and it is also fed back in as an input.
TEST(QVTTime, DefaultIsFirstOfJanuaryOfYearOne) {
  const QVTTime bt;
  EXPECT_EQ(bt.year, 1);
  EXPECT_EQ(bt.month, 1);
  EXPECT_EQ(bt.day, 1);
  EXPECT_EQ(bt.hour + bt.minute + bt.second + bt.tenth + bt.yday + bt.wday, 0);
  EXPECT_EQ(bt.Value(), 0);
}

TEST(QVTTime, BreaksDownAndConvertsBack) {
  const QVTTime bt(At(2000, 3, 3, 13, 45, 59, 7));
  EXPECT_EQ(bt.year, 2000);
  EXPECT_EQ(bt.month, 3);
  EXPECT_EQ(bt.day, 3);
  EXPECT_EQ(bt.hour, 13);
  EXPECT_EQ(bt.minute, 45);
  EXPECT_EQ(bt.second, 59);
  EXPECT_EQ(bt.tenth, 7);
  // The day of the year counts from 1: 31 + 29 + 3 = 63 for 3 March of a leap year. A default
  // object has 0 here instead.
  EXPECT_EQ(bt.yday, 63);
  EXPECT_EQ(bt.wday, 5);  // Friday
  EXPECT_TRUE(bt.IsValid());

  const QVTTime new_year(At(2000, 1, 1));
  EXPECT_EQ(new_year.wday, 6);
  EXPECT_EQ(new_year.yday, 1);

  // Converting back does not depend on validity: -1 is a tenth before year 1 and fails IsValid,
  // yet must return unchanged.
  for (tval t : {tval{0}, tval{-1}, tval{-864000}, At(1999, 12, 31, 23, 59, 59, 9), At(9999, 12, 31),
                 tval{677'000'000'000'000'000}}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(QVTTime(t).Value(), t);
  }
}

TEST(QVTTime, Validity) {
  struct Case {
    const char* name;
    int year, month, day, hour, minute, second, tenth, wday;
    bool valid;
  };
  const Case cases[] = {
      {"ordinary", 2001, 6, 15, 12, 30, 30, 5, 5, true},
      {"last tenth of a year", 2001, 12, 31, 23, 59, 59, 9, 1, true},
      {"29 February of a leap year", 2000, 2, 29, 0, 0, 0, 0, 2, true},
      {"29 February otherwise", 2001, 2, 29, 0, 0, 0, 0, 0, false},
      {"30 February", 2000, 2, 30, 0, 0, 0, 0, 0, false},
      {"31 April", 2001, 4, 31, 0, 0, 0, 0, 0, false},
      {"day 0", 2001, 1, 0, 0, 0, 0, 0, 0, false},
      {"day 32", 2001, 1, 32, 0, 0, 0, 0, 0, false},
      {"month 13", 2001, 13, 1, 0, 0, 0, 0, 0, false},
      {"month 0", 2001, 0, 1, 0, 0, 0, 0, 0, false},
      {"hour 24", 2001, 1, 1, 24, 0, 0, 0, 0, false},
      {"minute 60", 2001, 1, 1, 0, 60, 0, 0, 0, false},
      {"second 60", 2001, 1, 1, 0, 0, 60, 0, 0, false},
      {"tenth 10", 2001, 1, 1, 0, 0, 0, 10, 0, false},
      {"negative tenth", 2001, 1, 1, 0, 0, 0, -1, 0, false},
      {"weekday 7", 2001, 1, 1, 0, 0, 0, 0, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fields are written directly, without a time value behind them. yday keeps its default,
    // so the valid rows also show that IsValid accepts a date whose day of the year was never
    // filled in.
    QVTTime bt;
    bt.year = c.year;
    bt.month = c.month;
    bt.day = c.day;
    bt.hour = c.hour;
    bt.minute = c.minute;
    bt.second = c.second;
    bt.tenth = c.tenth;
    bt.wday = c.wday;
    EXPECT_EQ(bt.IsValid(), c.valid);
  }
}

TEST(QVTTime, InvalidValuesDoNotBreakDownValidly) {
  // Every value before year 1 is invalid, not just the marker, and so is one too far in the
  // future.
  for (tval t : {kInvalidTime, tval{-1}, tval{-5}, std::numeric_limits<tval>::max()}) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(QVTTime(t).IsValid());
    EXPECT_EQ(IsValidDate(t, -1, -1), 0);
  }
}

TEST(QVTTime, IsValidDateBounds) {
  const tval t = At(2001, 6, 15, 12);
  // A bound of -1 means no limit on that side. This works because -1 is itself never a valid time.
  EXPECT_EQ(IsValidDate(t, -1, -1), 1);
  // Both bounds are inclusive: a time equal to its lower and upper limit passes, while a limit one
  // tenth tighter on either side refuses it.
  EXPECT_EQ(IsValidDate(t, t, t), 1);
  EXPECT_EQ(IsValidDate(t, -1, t - 1), 0);
  EXPECT_EQ(IsValidDate(t, t + 1, -1), 0);
  EXPECT_EQ(IsValidDate(t, At(1999, 1, 1), -1), 1);
  EXPECT_EQ(IsValidDate(At(1998, 12, 31), At(1999, 1, 1), -1), 0);
}

TEST(QVTTime, Units) {
  EXPECT_EQ(SecVal(3), 30);
  EXPECT_EQ(MinVal(3), 1800);
  EXPECT_EQ(HourVal(3), 108000);
  EXPECT_EQ(DayVal(3), 2592000);
  EXPECT_EQ(WeekVal(3), 18144000);
  EXPECT_EQ(TSeconds(-19), -1);  // truncates toward 0
  EXPECT_EQ(TMinutes(1799), 2);
  EXPECT_EQ(THours(108000), 3);
  EXPECT_EQ(TDays(2591999), 2);
  EXPECT_EQ(TWeeks(18144000), 3);
  // The hour is dropped by the division: 23:00 still belongs to day 730119, counted from 0 for the
  // first day of year 1.
  EXPECT_EQ(TGetDays(At(2000, 1, 1, 23)), 730119);
  EXPECT_EQ(TGetWeeks(At(2000, 1, 1)), 730119 / 7);
  // No validity check here: the quotient, about -1.07e13, does not fit into 32 bits and is simply
  // cut down, so the result does not reveal an invalid time.
  EXPECT_EQ(TGetDays(kInvalidTime), static_cast<int32_t>(kInvalidTime / kTenthsPerDay));
}

TEST(QVTTime, SystemTimeBothWays) {
  // SYSTEMTIME has the day of the week before the day of the month, so the 4 is Thursday and the
  // 29 is the day.
  const SYSTEMTIME st{2024, 2, 4, 29, 17, 5, 9, 873};  // Thursday, 29 February 2024
  const tval t = SYSTEMTIMETotval(st);
  EXPECT_EQ(t, At(2024, 2, 29, 17, 5, 9, 8));
  SYSTEMTIME back{};
  tvalToSYSTEMTIME(t, back);
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wMonth, 2);
  EXPECT_EQ(back.wDayOfWeek, 4);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wHour, 17);
  EXPECT_EQ(back.wMinute, 5);
  EXPECT_EQ(back.wSecond, 9);
  // Only whole tenths survive the trip: 873 ms is stored as 8 tenths and comes back as 800.
  EXPECT_EQ(back.wMilliseconds, 800);
}

tval ValueOfLocal(const platform::LocalDateTime& now) {
  // Cuts the milliseconds to whole tenths, the resolution of tval, so that the result can be
  // compared with GetSysTime.
  return At(now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond / 100);
}

TEST(QVTTime, SysTimeIsTheLocalTime) {
  const tval before = ValueOfLocal(platform::LocalNow());
  const tval now = GetSysTime();
  const tval after = ValueOfLocal(platform::LocalNow());
  // The clock runs on between the calls, so the value is only bracketed by two readings. Equality
  // must be allowed, as all three often fall into the same tenth.
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
  EXPECT_TRUE(QVTTime(now).IsValid());
}

TEST(TimeDiff, Units) {
  struct Case {
    tval later, earlier;
    const char* unit;
    int64_t expected;
  };
  // Months and years are differences of the calendar fields, not of elapsed time: from December
  // 2000 to March 2001 is 3 months and 1 year, although only 74 days passed. Weeks are whole ones,
  // 74 / 7 = 10. Case matters for some letters: "m" is months and "M" minutes, "h" is hours and
  // "H" unknown. An unknown, empty or null unit gives 0, which looks the same as no difference.
  const Case cases[] = {
      {At(2001, 3, 15), At(2000, 12, 31), "m", 3},
      {At(2001, 3, 15), At(2000, 12, 31), "d", 74},
      {At(2001, 3, 15), At(2000, 12, 31), "days", 74},  // only the first character counts
      {At(2001, 3, 15), At(2000, 12, 31), "W", 10},
      {At(2001, 3, 15), At(2000, 12, 31), "w", 10},
      {At(2001, 3, 15), At(2000, 12, 31), "Y", 1},
      {At(2001, 3, 15), At(2000, 12, 31), "y", 1},
      {At(2000, 12, 31), At(2001, 3, 15), "m", -3},
      {At(2000, 1, 1, 1, 2, 3, 4), At(2000, 1, 1), "T", 37234},
      {At(2000, 1, 1, 1, 2, 3, 4), At(2000, 1, 1), "S", 3723},
      {At(2000, 1, 1, 1, 2, 3, 4), At(2000, 1, 1), "M", 62},
      {At(2000, 1, 1, 1, 2, 3, 4), At(2000, 1, 1), "h", 1},
      {At(2000, 1, 1), At(2000, 1, 1, 1, 2, 3, 4), "M", -62},  // truncates toward 0
      {At(2001, 3, 15), At(2000, 12, 31), "x", 0},
      {At(2001, 3, 15), At(2000, 12, 31), "H", 0},
      {At(2001, 3, 15), At(2000, 12, 31), "", 0},
      {At(2001, 3, 15), At(2000, 12, 31), nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.unit ? c.unit : "(null)") << " " << c.expected);
    EXPECT_EQ(TimeDiff(c.later, c.earlier, c.unit), c.expected);
  }
}

TEST(TimeDiff, ExtremeValuesWrapInsteadOfFaulting) {
  // kInvalidTime is the smallest 64-bit value, so subtracting it from the largest wraps round to
  // -1.
  EXPECT_EQ(TimeDiff(std::numeric_limits<tval>::max(), kInvalidTime, "T"), -1);
  // Taking 1 from the smallest value wraps to the largest, which is then divided by 10 for
  // seconds.
  EXPECT_EQ(TimeDiff(kInvalidTime, 1, "S"), std::numeric_limits<tval>::max() / 10);
}

TEST(TimeAdd, Units) {
  struct Case {
    tval value;
    int64_t count;
    const char* unit;
    tval expected;
  };
  // A day that the target month lacks runs over into the next one instead of being held at the
  // month's end: 31 January plus a month is 31 February, so 3 March in 2001 and 2 March in leap
  // year 2000. Years do the same with 29 February. Negative counts borrow from the year: January
  // 2001 less 13 months is December 1999. An unknown or null unit gives kInvalidTime, where
  // TimeDiff gives 0.
  const Case cases[] = {
      {At(2001, 1, 31), 1, "m", At(2001, 3, 3)},
      {At(2000, 1, 31), 1, "m", At(2000, 3, 2)},
      {At(2001, 1, 15), -1, "m", At(2000, 12, 15)},
      {At(2001, 1, 15), -13, "m", At(1999, 12, 15)},
      {At(2001, 1, 15), -25, "m", At(1998, 12, 15)},
      {At(2001, 11, 15, 10), 2, "m", At(2002, 1, 15, 10)},
      {At(2001, 11, 15), 13, "m", At(2002, 12, 15)},
      {At(2001, 1, 15), 24, "m", At(2003, 1, 15)},
      {At(2000, 2, 29), 1, "Y", At(2001, 3, 1)},
      {At(2000, 2, 29), 4, "y", At(2004, 2, 29)},
      {At(2000, 6, 1, 12, 30), -2000, "Y", At(0, 6, 1, 12, 30)},
      {At(2000, 1, 1), 5, "T", At(2000, 1, 1) + 5},
      {At(2000, 1, 1), 5, "S", At(2000, 1, 1, 0, 0, 5)},
      {At(2000, 1, 1), 5, "M", At(2000, 1, 1, 0, 5)},
      {At(2000, 1, 1), 5, "h", At(2000, 1, 1, 5)},
      {At(2000, 1, 1), -1, "d", At(1999, 12, 31)},
      {At(2000, 1, 1), 2, "W", At(2000, 1, 15)},
      {At(2000, 1, 1), 2, "w", At(2000, 1, 15)},
      {At(2000, 1, 1), 1, "x", kInvalidTime},
      {At(2000, 1, 1), 1, "H", kInvalidTime},
      {At(2000, 1, 1), 1, nullptr, kInvalidTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " " << (c.unit ? c.unit : "(null)"));
    EXPECT_EQ(TimeAdd(c.value, c.count, c.unit), c.expected);
  }
}

TEST(TimeAdd, ResultsBeyondSixtyFourBitsAreInvalid) {
  const tval max = std::numeric_limits<tval>::max();
  EXPECT_EQ(TimeAdd(max, 1, "T"), kInvalidTime);
  // Here the count overflows when it is multiplied by the 864000 tenths of a day, before anything
  // is added.
  EXPECT_EQ(TimeAdd(0, max, "d"), kInvalidTime);
  EXPECT_EQ(TimeAdd(At(2000, 1, 1), max, "Y"), kInvalidTime);
  EXPECT_EQ(TimeAdd(At(2000, 1, 1), std::numeric_limits<int64_t>::min(), "m"), kInvalidTime);
  // An invalid time stays invalid when years are added.
  EXPECT_EQ(TimeAdd(kInvalidTime, 1, "Y"), kInvalidTime);
}

// Run under the sanitizers: no extreme value or count may overflow or index out of range.
TEST(TimeAdd, ExtremeInputsNeverFault) {
  const tval max = std::numeric_limits<tval>::max();
  // The values sit at both ends of the range and around zero; -864001 lies one tenth beyond a full
  // day before year 1, where rounding of negative numbers matters.
  const tval values[] = {kInvalidTime, kInvalidTime + 1, -864001, -1, 0, At(9999, 12, 31),
                         677'000'000'000'000'000, max};
  const int64_t counts[] = {std::numeric_limits<int64_t>::min(), -13, -1, 0, 1, 13, max};
  for (tval value : values) {
    for (int64_t count : counts) {
      for (const char* unit : {"T", "S", "M", "h", "d", "W", "Y", "m"}) {
        // The moved time, often kInvalidTime, goes on into the other functions, so they meet
        // extreme inputs too. Results are not compared; a failure shows only as a crash or a
        // sanitizer report.
        const tval moved = TimeAdd(value, count, unit);
        (void)TimeDiff(moved, value, unit);
        (void)IsValidDate(moved, -1, -1);
        SYSTEMTIME st;
        tvalToSYSTEMTIME(moved, st);
      }
    }
  }
}

}  // namespace
