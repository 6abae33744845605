// StringTime: every directive, the German names as code page 1252 bytes, week numbers
// against an independent count, and the empty text for values that are no valid time.
#include "Qvtcom/time/time_format.h"

#include <gtest/gtest.h>

#include "Qvtcom/tests/sstring_test_support.h"

#include "Qvtcom/tests/time_test_support.h"

#include <string>

#include "Qvtcom/time/calendar.h"

namespace {

// "März" and "Mär" as the system stores them: code page 1252, 0xE4 for "ä".
const std::string kMaerzLong = "M\xE4rz";
const std::string kMaerzShort = "M\xE4r";

using timetest::At;

using sstringtest::Text;

TEST(StringTime, Directives) {
  struct Case {
    tval value;
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {At(2000, 1, 1), "%d.%m.%Y %H:%M:%S", "01.01.2000 00:00:00"},
      {At(2000, 3, 3), "%A, %d. %B %Y", "Freitag, 03. " + kMaerzLong + " 2000"},
      {At(2000, 3, 3), "%a %b", "Fre " + kMaerzShort},
      {At(2000, 1, 2), "%a %A %w", "Son Sonntag 0"},
      {At(2000, 1, 8), "%a %A %w", "Sam Samstag 6"},
      {At(2000, 12, 24), "%b %B", "Dez Dezember"},
      {At(2000, 5, 1), "%b %B", "Mai Mai"},
      {At(2000, 1, 1), "%x", "Sam Jan 1, 2000"},
      {At(2000, 10, 3, 9, 5, 7), "%X", "09:05:07"},
      {At(2000, 1, 1, 0, 30), "%I", "12"},
      {At(2000, 1, 1, 12, 30), "%I", "12"},
      {At(2000, 1, 1, 13, 30), "%I", "01"},
      {At(2000, 1, 1, 23, 59, 59, 9), "%H%M%S%T", "2359599"},
      {At(2000, 1, 1), "%j", "002"},  // the day of the year plus 1
      {At(2000, 12, 31), "%j", "367"},
      {At(2007, 4, 9), "%y %Y", "07 2007"},
      {At(987, 4, 9), "%y %Y %d%m", "87 987 0904"},
      {At(2000, 1, 1), "100%%", "100%"},
      {At(2000, 1, 1), "%Q%e|", "0000|"},  // unknown directives
      {At(2000, 1, 1), "Ende %", "Ende %"},
      {At(2000, 1, 1), "", ""},
      {At(2024, 2, 29, 17, 5), "%d.%m.%y %H:%M", "29.02.24 17:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Text(StringTime(c.value, c.format)), c.expected);
  }
}

TEST(StringTime, SundayWeeksCountWholeWeeks) {
  // Independent count for %U: the Sundays up to and including the day.
  for (int year : {1999, 2000, 2001, 2004, 2021}) {
    for (int yday0 = 0; yday0 < 365; ++yday0) {
      const tval t = (jdatum(year, 1, 1) + yday0) * kTenthsPerDay;
      const int sundays = (yday0 + 7 - QVTTime(t).wday) / 7;
      SCOPED_TRACE(::testing::Message() << year << " day " << yday0);
      ASSERT_EQ(std::stoi(Text(StringTime(t, "%U"))), sundays);
      ASSERT_EQ(std::stoi(Text(StringTime(t, "%k"))), sundays + 1);
    }
  }
}

TEST(StringTime, MondayWeeks) {
  // %W is (n + f - 1) / 7 with n the day of the year and f = (weekday - n mod 7) mod 7;
  // unlike the C library's %W, a year that begins on a Monday starts with week 00.
  struct Case {
    tval value;
    std::string expected;  // "%U %W %k %K"
  };
  const Case cases[] = {
      {At(2000, 1, 1), "00 00 01 01"},   // Saturday
      {At(2000, 1, 2), "01 00 02 01"},   // Sunday
      {At(2000, 1, 3), "01 01 02 02"},   // Monday
      {At(2001, 1, 1), "00 00 01 01"},   // Monday
      {At(2001, 1, 7), "01 00 02 01"},   // Sunday
      {At(2001, 1, 8), "01 01 02 02"},   // Monday
      {At(2000, 12, 31), "53 52 54 53"}, // Sunday
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Text(StringTime(c.value, "%U %W %k %K")), c.expected);
  }
}

TEST(StringTime, NoTextForInvalidValues) {
  for (tval t : {kInvalidTime, tval{-1}, std::numeric_limits<tval>::max()}) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(StringTime(t, "%d.%m.%Y").Empty());
  }
  EXPECT_TRUE(StringTime(At(2000, 1, 1), nullptr).Empty());
}

}  // namespace
