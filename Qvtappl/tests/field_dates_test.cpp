// Date helpers of field texts: normalising, moving, differences in every unit, the
// weekday remainder, and texts that are no dates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Qvtappl/fields/field_dates.h"
#include "Qvtcom/time/time_scan.h"

namespace {

// Runs the date helpers over tables of cases, with SCOPED_TRACE naming the row that fails. Out
// parameters start at values no row expects, 99 or -99, so a helper that leaves them unwritten is
// noticed. Times are counted in tenths of a second, which makes a day 864000.
TEST(FieldDates, CheckDateNormalisesInPlace) {
  struct CheckCase {
    const char* text;
    int result;
    const char* after;
  };
  const CheckCase cases[] = {
      {"1.2.2003", 0, "01.02.03"},  // exactly 8 characters: short form
      {"1.2.03", 0, "01.02.2003"},
      {"010203", 0, "01.02.2003"},
      {"01.02.2003", 0, "01.02.2003"},
      {"31.02.2003", -1, "31.02.2003"},
      {"abc", -1, "abc"},
      {"", -1, ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Larger than the inputs because normalising can lengthen a text: "1.2.03" has 6 characters
    // and becomes 10.
    char buffer[16] = {};
    std::strcpy(buffer, c.text);
    tval time = 99;
    EXPECT_EQ(checkdate(buffer, time), c.result);
    EXPECT_STREQ(buffer, c.after);
    // scandate reads the original literal, not the rewritten buffer; a refused text must set the
    // time to 0.
    EXPECT_EQ(time, c.result == 0 ? scandate(c.text) : 0);
  }
}

TEST(FieldDates, AddDateKeepsTheInputForm) {
  struct AddCase {
    const char* text;
    std::int64_t count;
    const char* unit;
    const char* expected;  // empty: no answer
  };
  // 2005 has no 29 February, so a year after 29.02.2004 is 1 March.
  const AddCase cases[] = {
      {"31.01.2001", 1, "d", "01.02.2001"},
      {"31.01.01", 1, "d", "01.02.01"},
      {"15.03.2001", -2, "m", "15.01.2001"},
      {"15.03.2001", 2, "w", "29.03.2001"},
      {"29.02.2004", 1, "y", "01.03.2005"},
      {"01.01.2001", 1, "x", ""},
      {"kein Datum", 1, "d", ""},
      {"01.01.2001  x", 1, "d", ""},  // longer than 11 characters
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.unit);
    EXPECT_EQ(AddDate(c.text, c.count, c.unit), c.expected);
  }
}

TEST(FieldDates, DiffDateUnits) {
  struct DiffCase {
    const char* first;
    const char* second;
    int unit;
    std::int64_t expected;
  };
  // From 1 January to 15 March 2001 there are 31 + 28 + 14 = 73 days, hence 10 whole weeks.
  // Quarters agree with months divided by three: 1 month gives 0, 9 months give 3. Years compare
  // year numbers, so a single day across New Year counts as 1.
  const DiffCase cases[] = {
      {"15.03.2001", "01.01.2001", kDiffMonths, 2},
      {"15.03.2001", "01.01.2001", kDiffQuarters, 0},
      {"15.03.2001", "01.01.2001", kDiffDays, 73},
      {"15.03.2001", "01.01.2001", kDiffWeeks, 10},
      {"01.01.2001", "15.03.2001", kDiffWeeks, -10},  // toward zero
      {"01.01.2001", "01.12.2000", kDiffQuarters, 0},
      {"01.10.2001", "01.01.2001", kDiffQuarters, 3},
      {"01.01.2001", "31.12.2000", kDiffYears, 1},
      {"02.01.2001", "01.01.2001", 0, 864000},  // tenths of a second
  };
  for (const DiffCase& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " - " + c.second + " unit " + std::to_string(c.unit));
    std::int64_t difference = -99;
    EXPECT_EQ(DiffDate(c.first, c.second, difference, c.unit), 0);
    EXPECT_EQ(difference, c.expected);
  }
  std::int64_t difference = -99;
  EXPECT_EQ(DiffDate("01.01.2001", "kein", difference, kDiffDays), -1);
  // A failed call overwrites the out parameter with 0.
  EXPECT_EQ(difference, 0);
}

TEST(FieldDates, DayOfWeekIsTheRemainderOfAWeek) {
  const int first = DayOfWeek("01.01.2001");
  ASSERT_GE(first, 0);
  EXPECT_EQ(first % 864000, 0);  // dates start at midnight
  EXPECT_EQ(DayOfWeek("08.01.2001"), first);
  // 6048000 is seven days of 864000, so the day after the last one of the week wraps to 0.
  EXPECT_EQ(DayOfWeek("02.01.2001"), (first + 864000) % 6048000);
  EXPECT_EQ(DayOfWeek("kein Datum"), -1);
}

}  // namespace
