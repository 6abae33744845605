// The raw value comparisons of typed keys: German collation with and without case,
// dates, numbers and flags, and the highest value (all 0xFF) as an upper bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/time/time_scan.h"
#include "Qvtdb/fields/field_compare.h"
#include "Qvtdb/tests/store_util.h"
#include "platform/text/collation.h"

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
      // Blanks and leading zeros are the same digits; a blank behind a digit is not.
      {"  012", "00012", 5, 0},
      {"0 013", "    1", 5, -1},  // reads as 0
      {"  1 2", "   12", 5, -1},  // reads as 1
      {"12   ", "   13", 5, -1},
      {" !23", "  23", 4, -1},  // "!" (0x21) is no blank, though 0x21 | 0x10 is "1"
      {"  :3", "  23", 4, -1},  // ":" (0x3A) is no digit
      {"  19\0", "  2", 5, 1},  // a short value ends at its zero byte
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "999999999", 9, 0},
      {"      -12", "        3", 9, -1},
      {"     12.5", "       13", 9, -1},
      {"  123456789", "  123456788", 11, 1},  // two words of eight bytes, the second short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(DoubleCompare(c.a, c.b, c.length), c.expected);
    EXPECT_EQ(DoubleCompare(c.b, c.a, c.length), -c.expected);
  }
}

// A value of a field in a buffer of exactly the bytes a comparison may read, so that a
// sanitizer build catches every read past them: for the plain comparisons the value up to
// its zero byte (with it) or the length; for the key comparisons the whole field, with
// bytes behind a zero byte that must not count.
class FieldBytes {
 public:
  enum Reading { kUpToZero, kWholeField };
  FieldBytes(const std::string& value, int length, Reading reading) {
    const auto n = static_cast<std::size_t>(length);
    std::string bytes = value.substr(0, std::min(value.size(), n));
    const std::size_t text = strnlen(bytes.c_str(), n);
    if (text < n) {
      bytes.resize(text + 1, '\0');
      if (reading == kWholeField) {
        for (std::size_t i = bytes.size(); i < n; ++i) bytes += "7 \xFF"[i % 3];
      }
    }
    bytes_ = std::make_unique<char[]>(bytes.size());
    std::memcpy(bytes_.get(), bytes.data(), bytes.size());
  }
  const char* get() const { return bytes_.get(); }

 private:
  std::unique_ptr<char[]> bytes_;
};

std::string_view TextOf(const std::string& value, int length) {
  return std::string_view(value.data(), strnlen(value.data(), static_cast<std::size_t>(length)));
}

bool IsHighest(const std::string& value, int length) {
  return length > 0 && value.size() >= static_cast<std::size_t>(length) &&
         value.find_first_not_of('\xFF') >= static_cast<std::size_t>(length);
}

int Sign(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

// The general way of the number comparison written out: each value as its text, read as a
// number; the highest value as length nines.
double NumberOf(const std::string& value, int length) {
  if (IsHighest(value, length)) {
    return qvtcom::ParseCDouble(std::string(static_cast<std::size_t>(length), '9').c_str());
  }
  return qvtcom::ParseCDouble(std::string(TextOf(value, length)).c_str());
}

// Values of one field length: right-aligned numbers with blanks or leading zeros, some with
// a sign, a point or another byte put in, left-aligned ones ending in a zero byte, and
// random bytes of the kinds a number field may hold.
std::vector<std::string> NumberValues(int length, std::mt19937& random) {
  std::vector<std::string> values;
  const auto n = static_cast<std::size_t>(length);
  std::uniform_int_distribution<int> digits(1, length);
  std::uniform_int_distribution<int> position(0, length - 1);
  const std::string kinds = std::string(" 0123456789-+.e!):\xFF") + '\0';
  std::uniform_int_distribution<std::size_t> kind(0, kinds.size() - 1);
  for (int i = 0; i < 40; ++i) {
    long long number = 0;
    for (int d = digits(random); d > 0; --d) number = number * 10 + random() % 10;
    char text[32];
    std::snprintf(text, sizeof text, i % 3 == 0 ? "%0*lld" : "%*lld", length, number);
    std::string value(text + std::strlen(text) - std::min(std::strlen(text), n));
    values.push_back(value);
    if (i % 4 == 1) value[static_cast<std::size_t>(position(random))] = ' ';
    if (i % 4 == 2) value[static_cast<std::size_t>(position(random))] = kinds[kind(random)];
    if (i % 4 == 3) value = std::to_string(number).substr(0, n) + '\0';
    values.push_back(value);
  }
  for (int i = 0; i < 20; ++i) {
    std::string value(n, ' ');
    for (char& c : value) c = kinds[kind(random)];
    values.push_back(value);
  }
  values.push_back(std::string(n, ' '));
  values.push_back(std::string(n, '0'));
  values.push_back(std::string(n, '\xFF'));
  values.push_back(std::string(n, '9'));
  values.push_back(std::string(n, '\0'));
  return values;
}

// Whatever way a pair takes, the order must be the one of the values read as numbers.
// Values that end in a zero byte are read no further by DoubleCompare.
TEST(FieldCompare, NumbersAgreeWithTheirValuesRead) {
  std::mt19937 random(4711);
  for (int length = 1; length <= 17; ++length) {
    SCOPED_TRACE(length);
    const std::vector<std::string> values = NumberValues(length, random);
    for (const std::string& a : values) {
      const FieldBytes textA(a, length, FieldBytes::kUpToZero);
      const FieldBytes fieldA(a, length, FieldBytes::kWholeField);
      for (const std::string& b : values) {
        const FieldBytes textB(b, length, FieldBytes::kUpToZero);
        const FieldBytes fieldB(b, length, FieldBytes::kWholeField);
        const int expected = Sign(NumberOf(a, length), NumberOf(b, length));
        ASSERT_EQ(DoubleCompare(textA.get(), textB.get(), length), expected)
            << '"' << a << "\" / \"" << b << '"';
        ASSERT_EQ(KeyDoubleCompare(fieldA.get(), fieldB.get(), length), expected)
            << '"' << a << "\" / \"" << b << '"';
      }
    }
  }
}

// Whatever way a pair takes, the order must be the highest value's, else the collation's
// of the texts up to their zero bytes.
TEST(FieldCompare, TextsAgreeWithTheCollationOfTheirTexts) {
  const std::string alphabet = Ansi("aAäÄsSßeEéæ -'0¹") + std::string("\x01\xAD\xFF\0", 4);
  std::mt19937 random(1252);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int length = 1; length <= 20; ++length) {
    SCOPED_TRACE(length);
    std::uniform_int_distribution<int> size(0, length);
    std::vector<std::string> values{std::string(static_cast<std::size_t>(length), '\xFF'), ""};
    for (int i = 0; i < 60; ++i) {
      std::string value;
      for (int n = size(random); n > 0; --n) value += alphabet[pick(random)];
      values.push_back(value);
      values.push_back(values[static_cast<std::size_t>(random() % values.size())] + value);
    }
    for (std::string& value : values) {
      if (value.size() > static_cast<std::size_t>(length)) value.resize(static_cast<std::size_t>(length));
    }
    for (const std::string& a : values) {
      const FieldBytes textA(a, length, FieldBytes::kUpToZero);
      const FieldBytes fieldA(a, length, FieldBytes::kWholeField);
      for (const std::string& b : values) {
        const FieldBytes textB(b, length, FieldBytes::kUpToZero);
        const FieldBytes fieldB(b, length, FieldBytes::kWholeField);
        for (const std::uint32_t flags : {kAlphaStringSort, kAlphaIgnoreCase}) {
          const bool highA = IsHighest(a, length), highB = IsHighest(b, length);
          const int expected =
              highA || highB ? (highA == highB ? 0 : (highA ? 1 : -1))
                             : platform::CollateCompare(TextOf(a, length), TextOf(b, length),
                                                        platform::TextCaseFromFlags(flags));
          ASSERT_EQ(AlphaCompare(textA.get(), textB.get(), length, flags), expected)
              << '"' << a << "\" / \"" << b << '"' << flags;
          ASSERT_EQ(KeyAlphaCompare(fieldA.get(), fieldB.get(), length, flags), expected)
              << '"' << a << "\" / \"" << b << '"' << flags;
        }
      }
    }
  }
}

TEST(FieldCompare, FlagsCompareTheirFirstByteSigned) {
  EXPECT_EQ(BoolCompare("0", "1"), -1);
  EXPECT_EQ(BoolCompare("1", "1x"), 0);
  EXPECT_EQ(BoolCompare("\x80", "1"), -1);  // signed: 0x80 is negative
}

}  // namespace
