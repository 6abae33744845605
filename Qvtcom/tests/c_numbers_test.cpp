// Numbers stay independent of the process locale: under a German LC_NUMERIC the C
// library writes and reads "2,5", while SString, sformat and formatn keep "." (those
// tests are skipped where no German locale is installed). 64-bit texts read as strtoll
// reads them, saturating, and tell whether there were digits.
#include "Qvtcom/base/c_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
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

}  // namespace
