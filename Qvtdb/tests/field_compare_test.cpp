// The raw value comparisons of typed keys: German collation with and without case,
// dates, numbers and flags, and the highest value (all 0xFF) as an upper bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtcom/time_scan.h"
#include "Qvtdb/fields/field_compare.h"
#include "Qvtdb/tests/store_util.h"

namespace {

using fieldtest::Ansi;

const std::string kHighest10(10, '\xFF');

TEST(FieldCompare, TextsFollowTheGermanCollation) {
  struct Case {
    const char* a;
    const char* b;
    int length;
    std::uint32_t flags;
    int expected;
  };
  const Case cases[] = {
      {"Muller", "Müller", 10, kAlphaStringSort, -1},
      {"Müller", "Mullerx", 10, kAlphaStringSort, -1},  // the umlaut is its base letter
      {"müller", "Müller", 10, kAlphaStringSort, -1},   // small before capital
      {"müller", "Müller", 10, kAlphaIgnoreCase, 0},
      {"Apfel", "Äpfel", 10, kAlphaStringSort, -1},
      {"Äpfel", "Bauer", 10, kAlphaStringSort, -1},
      {"Maße", "Masse", 10, kAlphaStringSort, 0},
      {"Zebra", "zebra", 10, kAlphaStringSort, 1},
      {"10", "9", 5, kAlphaStringSort, -1},  // text, not number
      {"ABCDEF", "ABCXYZ", 3, kAlphaStringSort, 0},  // only length characters
      {"AB", "ABC", 3, kAlphaStringSort, -1},        // a short value as its text
      {"", "A", 3, kAlphaStringSort, -1},
      {"anything", "else", 0, kAlphaStringSort, 0},  // length 0 compares nothing
      {"abc", "abd", -1, kAlphaStringSort, -1},      // whole texts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const std::string a = Ansi(c.a);
    const std::string b = Ansi(c.b);
    EXPECT_EQ(AlphaCompare(a.c_str(), b.c_str(), c.length, c.flags), c.expected);
    EXPECT_EQ(AlphaCompare(b.c_str(), a.c_str(), c.length, c.flags), -c.expected);
  }
}

TEST(FieldCompare, HighestTextSortsAfterEveryText) {
  // The collation alone reads 0xFF as "ÿ", a kind of "y", which sorts before "z".
  const std::string texts[] = {Ansi("zzzzzzzzzz"), Ansi("ÿÿÿÿÿÿÿÿÿz"), Ansi("Zürich"), ""};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(AlphaCompare(kHighest10.c_str(), text.c_str(), 10, kAlphaStringSort), 1);
    EXPECT_EQ(AlphaCompare(text.c_str(), kHighest10.c_str(), 10, kAlphaIgnoreCase), -1);
  }
  EXPECT_EQ(AlphaCompare(kHighest10.c_str(), kHighest10.c_str(), 10, kAlphaStringSort), 0);
  EXPECT_TRUE(IsHighestValue(kHighest10.c_str(), 10));
  EXPECT_FALSE(IsHighestValue(kHighest10.c_str(), 0));
  EXPECT_FALSE(IsHighestValue("\xFF\xFF\xFE", 3));
}

TEST(FieldCompare, DatesCompareAsDates) {
  struct Case {
    const char* a;
    const char* b;
    int length;
    int expected;
  };
  const Case cases[] = {
      {"31.12.2003", "01.02.2004", 10, -1},
      {"01.02.2004", "1.2.2004", 10, 0},
      {"15.06.1999", "15.06.1999", 10, 0},
      {"31.12.99", "01.01.00", 8, -1},  // two-digit years: 1999 before 2000
      {"", "01.01.0001", 10, -1},       // an empty date is the lowest
      {"31.12.9998", kHighest10.c_str(), 10, -1},
      {"31.12.9999", kHighest10.c_str(), 10, 0},  // the highest value is 31.12.9999
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(DateCompare(c.a, c.b, c.length), c.expected);
    EXPECT_EQ(DateCompare(c.b, c.a, c.length), -c.expected);
  }
}

// Full dates "DD.MM.YYYY" compare without being scanned: the order must be the scanned
// time values' for every pair, impossible dates (the lowest time) and years below 100
// (which take a century) included.
TEST(FieldCompare, FullDatesCompareAsTheirScannedTimes) {
  std::vector<std::string> dates;
  for (const char* day : {"00", "01", "15", "28", "29", "30", "31", "32"})
    for (const char* month : {"00", "01", "02", "04", "12", "13"})
      for (const char* year : {"0049", "0099", "0100", "1900", "2000", "2019", "2020", "9999"})
        dates.push_back(std::string(day) + "." + month + "." + year);
  dates.push_back("1.2.2004");  // not the full form: scanned
  for (const std::string& a : dates) {
    for (const std::string& b : dates) {
      const tval ta = scandate(a.c_str()), tb = scandate(b.c_str());
      const int expected = ta < tb ? -1 : (tb < ta ? 1 : 0);
      ASSERT_EQ(DateCompare(a.c_str(), b.c_str(), 10), expected) << a << " / " << b;
    }
  }
}

TEST(FieldCompare, NumbersCompareAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int length;
    int expected;
  };
  const Case cases[] = {
      {"  9", " 10", 3, -1},
      {" -5", "  1", 3, -1},
      {" 1.50", "  1.5", 5, 0},
      {"12345", "12399", 3, 0},  // only length characters count
      {"   ", "  0", 3, 0},
      {"999", "\xFF\xFF\xFF", 3, 0},  // the highest value is length nines
      {"998", "\xFF\xFF\xFF", 3, -1},
      {"-99999", "\xFF\xFF\xFF", 6, -1},
      // Whole numbers compare without being read; the rows pin that both ways agree.
      {"0000012", "     12", 7, 0},
      {"    100", "     99", 7, 1},
      {"123456789012345", "123456789012346", 15, -1},
      {"9007199254740993", "9007199254740992", 16, 0},  // beyond 15 digits: as doubles
      {" 12", "12 ", 3, 0},
      {"  7", " +7", 3, 0},
      {" 10", "1e1", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(DoubleCompare(c.a, c.b, c.length), c.expected);
    EXPECT_EQ(DoubleCompare(c.b, c.a, c.length), -c.expected);
  }
}

TEST(FieldCompare, FlagsCompareTheirFirstByteSigned) {
  EXPECT_EQ(BoolCompare("0", "1"), -1);
  EXPECT_EQ(BoolCompare("1", "1x"), 0);
  EXPECT_EQ(BoolCompare("\x80", "1"), -1);  // signed: 0x80 is negative
}

}  // namespace
