// Numbers stay independent of the process locale: under a German LC_NUMERIC the C
// library writes and reads "2,5", while SString, sformat and formatn keep "." (those
// tests are skipped where no German locale is installed). 64-bit texts read as strtoll
// reads them, saturating, and tell whether there were digits; int texts read as atoi,
// saturating. A typed number takes the German decimal comma and thousands points.
#include "Qvtcom/base/c_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/text/number_field.h"

namespace {

class GermanNumericLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"}) {
      if (!std::setlocale(LC_NUMERIC, name)) continue;
      char probe[8];
      std::snprintf(probe, sizeof probe, "%.1f", 1.5);
      ASSERT_STREQ(probe, "1,5") << "the German locale should write a decimal comma";
      return;
    }
    GTEST_SKIP() << "no German locale installed";
  }
  void TearDown() override { std::setlocale(LC_NUMERIC, old_.c_str()); }

 private:
  std::string old_;
};

TEST_F(GermanNumericLocale, ParsingAndFormattingKeepTheDecimalPoint) {
  EXPECT_EQ(SString("2.5").Double(), 2.5);
  EXPECT_EQ(qvtcom::ParseCDouble("-1.25e1"), -12.5);
  const SString formatted = sformat("%.2f|%g", 2.5, 0.5);
  EXPECT_STREQ(formatted.GetData(), "2.50|0.5");
  char field[8];
  EXPECT_DOUBLE_EQ(formatn(2.675, field, 6, 2), 2.68);
  EXPECT_STREQ(field, "  2.68");
  EXPECT_DOUBLE_EQ(formatn(1.5, field, 6, 6), 1.5);
  EXPECT_STREQ(field, "   1.5");
}

TEST(CNumbers, LongTextsReadAsStrtollReadsThem) {
  struct Case {
    const char* text;
    std::int64_t value;
    bool found;
  };
  const Case cases[] = {
      {" \t-42x", -42, true},
      {"+7", 7, true},
      {"9223372036854775807", INT64_MAX, true},
      {"9223372036854775808", INT64_MAX, true},  // saturates
      {"-9223372036854775808", INT64_MIN, true},
      {"-99999999999999999999", INT64_MIN, true},
      {"", 0, false},
      {"  -", 0, false},
      {"x1", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bool found = !c.found;
    EXPECT_EQ(qvtcom::ParseCLong(c.text, &found), c.value);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(qvtcom::ParseCLong(c.text), c.value);
  }
}

TEST(CNumbers, IntTextsReadAsAtoiAndSaturate) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"0", 0},
      {"  +12abc", 12},
      {"\n-0007", -7},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"123456789012345678901234567890", INT32_MAX},
      {"-123456789012345678901234567890", INT32_MIN},
      {"+-1", 0},
      {"- 1", 0},
      {"1e3", 1},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qvtcom::ParseCInt(c.text), c.value);
  }
}

TEST_F(GermanNumericLocale, TypedNumbersTakeAGermanCommaAndThousandsPoints) {
  struct Case {
    const char* typed;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1,5", 1.5},
      {"-1,5", -1.5},
      {"+1,5", 1.5},
      {"1.234,50", 1234.5},
      {"-12.345.678,9", -12345678.9},
      {"0,005", 0.005},
      {",5", 0.5},
      {"12", 12.0},
      {"12,", 12.0},
      {" 7,25 ", 7.25},
      {"1.5", 1.5},  // a point that groups nothing: the other notation's decimal point
      {"1.2345", 1.2345},
      {"1.234", 1234.0},
      {"0.005", 0.005},  // a zero is no group
      {"01.234,5", std::nullopt},
      {"-0,0", 0.0},
      {"", std::nullopt},
      {"-", std::nullopt},
      {",", std::nullopt},
      {"1,5,0", std::nullopt},
      {"1.23,5", std::nullopt},   // a group of two
      {"1234.567,5", std::nullopt},  // a first group of four
      {".123,5", std::nullopt},
      {"1.234.", std::nullopt},
      {"1,2.3", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e3", std::nullopt},
      {"1a", std::nullopt},
      {"inf", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<double> value = qvtcom::ParseTypedNumber(c.typed);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.value);
      EXPECT_FALSE(std::signbit(*value) && *value == 0.0);
    }
  }
  // A format with a decimal point groups with commas.
  EXPECT_EQ(qvtcom::ParseTypedNumber("-1,234.5", '.', ','), -1234.5);
  EXPECT_EQ(qvtcom::ParseTypedNumber("1,5", '.', ','), 1.5);
  EXPECT_EQ(qvtcom::ParseTypedNumber("1,234", '.', ','), 1234.0);
  EXPECT_EQ(qvtcom::ParseTypedNumber("1.234,5", '.', ','), std::nullopt);
}

TEST(CNumbers, DoublesReadAsStrtodReadsThemAndSayWhereTheyEnd) {
  const char* text = " -2.5e1 x 3";
  const char* end = nullptr;
  EXPECT_EQ(qvtcom::ParseCDouble(text, &end), -25.0);
  EXPECT_STREQ(end, " x 3");
  EXPECT_EQ(qvtcom::ParseCDouble("x", &end), 0.0);
  EXPECT_STREQ(end, "x");
}

}  // namespace
