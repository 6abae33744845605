// ScanTime and scandate: fields by width or digit run, the century rules of "%A" and
// "%y", skipping by separators, and typed dates of 6, 8 and other lengths.
#include "Qvtcom/time/time_scan.h"

#include <gtest/gtest.h>

#include "Qvtcom/tests/time_test_support.h"

#include "Qvtcom/time/calendar.h"
#include "Qvtcom/time/time_format.h"

namespace {

using timetest::At;

// Parts the format does not name keep a default, the first of January of year 1 at midnight:
// "%H:%M:%S,%T" gives At(1, 1, 1, 13, 45, 7, 3), and an empty format gives At(1, 1, 1).
TEST(ScanTime, Formats) {
  struct Case {
    const char* text;
    const char* format;
    tval expected;
  };
  // The "%A" rows sit on both sides of the century switch: 49 becomes 2049, 50 becomes 1950, and
  // the three-digit 150 stays the year 150. A day the month lacks, such as 31.02.2000, must give
  // kInvalidTime and not roll over into March.
  const Case cases[] = {
      {"31.12.99", "%d.%m.%A", At(1999, 12, 31)},
      {"1.1.20", "%d.%m.%A", At(2020, 1, 1)},
      {"1.1.49", "%d.%m.%A", At(2049, 1, 1)},
      {"1.1.50", "%d.%m.%A", At(1950, 1, 1)},
      {"1.1.150", "%d.%m.%A", At(150, 1, 1)},
      {"31.02.2000", "%d.%m.%A", kInvalidTime},
      {"29.02.2000", "%d.%m.%Y", At(2000, 2, 29)},
      {"29.02.1900", "%d.%m.%Y", kInvalidTime},
      {"07.04.07", "%d.%m.%y", At(7, 4, 7)},      // "%y" keeps years 0-99 as they are
      {"07.04.2007", "%d.%m.%y", kInvalidTime},   // and refuses longer ones
      {"2007.04.09", "%Y.%m.%d", At(2007, 4, 9)},
      {"13:45:07,3", "%H:%M:%S,%T", At(1, 1, 1, 13, 45, 7, 3)},
      {"24:00", "%H:%M", kInvalidTime},
      {"20070409", "%4Y%2m%2d", At(2007, 4, 9)},
      {" 9. 4.2007", "%2d.%2m.%Y", At(2007, 4, 9)},  // a width field may hold blanks
      {"Datum: 9.4.2007", "Datum: %d.%m.%Y", At(2007, 4, 9)},
      {"9-4-2007", "%d.%m.%Y", kInvalidTime},     // "." never found: month field empty
      {"09.2007", "%m.%A", At(2007, 9, 1)},
      {"9.4.2007", "%d.%m.%Y%Q", At(2007, 4, 9)},  // unknown letters store nothing
      {"", "%d.%m.%Y", kInvalidTime},
      {"99999999999.1.2000", "%d.%m.%Y", kInvalidTime},  // clamped, still no day
      {"9.4.2007", "", At(1, 1, 1)},
      {"9.4.2007", "%", At(1, 1, 1)},
  };
  for (const Case& c : cases) {
    // All rows share one expectation, so the trace is what names the failing row.
    SCOPED_TRACE(::testing::Message() << "'" << c.text << "' " << c.format);
    EXPECT_EQ(ScanTime(SString(c.text), c.format), c.expected);
  }
}

TEST(ScanTime, LeavesTheTextAlone) {
  const SString text("31.12.1999");
  // Taken before the scan, as the reference for the comparison after it.
  const SString copy = text;
  EXPECT_EQ(ScanTime(text, "%d.%m.%Y"), At(1999, 12, 31));
  EXPECT_TRUE(text == copy);
  // A null format is refused, unlike the empty one in Formats, which yields the default date.
  EXPECT_EQ(ScanTime(text, nullptr), kInvalidTime);
}

TEST(ScanTime, ReadsWhatStringTimeWrites) {
  // Every part has a value of its own, so a field that is dropped or swapped on the way changes
  // the result.
  const tval t = At(2024, 2, 29, 17, 5, 9, 8);
  // Names every part down to the tenth; one left out would come back as its default.
  const char* format = "%d.%m.%Y %H:%M:%S.%T";
  EXPECT_EQ(ScanTime(StringTime(t, format), format), t);
}

TEST(Scandate, TypedDates) {
  struct Case {
    const char* text;
    tval expected;
  };
  // Length alone does not tell the forms apart: "31.12.99" and "31121999" both have 8 characters,
  // "1.1.99" and "311299" both 6. Short years get a century, so 1 means 2001, which has no 29
  // February.
  const Case cases[] = {
      {"31.12.1999", At(1999, 12, 31)},
      {"1.1.2000", At(2000, 1, 1)},
      {"31.12.99", At(1999, 12, 31)},
      {"01.01.20", At(2020, 1, 1)},
      {"31121999", At(1999, 12, 31)},
      {"311299", At(1999, 12, 31)},
      {"010120", At(2020, 1, 1)},
      {"1.1.99", At(1999, 1, 1)},
      {"1.1.1", At(2001, 1, 1)},
      {"29.2.01", kInvalidTime},
      {"31.04.2001", kInvalidTime},
      {"32121999", kInvalidTime},
      {"abcdef", kInvalidTime},
      {"", kInvalidTime},
      {nullptr, kInvalidTime},
  };
  for (const Case& c : cases) {
    // The null row needs a printable name.
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(scandate(c.text), c.expected);
  }
}

}  // namespace
