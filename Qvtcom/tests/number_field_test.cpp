// formatn: the rounding nudge below 5 decimals, trailing zeros dropped from 5 on, fields
// that are too narrow, and the value read back from the field.
#include "Qvtcom/text/number_field.h"

#include <gtest/gtest.h>

#include <string>

#include "Qvtcom/base/sstring.h"

namespace {

TEST(NumberField, Formatn) {
  struct Case {
    double value;
    int width;
    int decimals;
    const char* field;
    double read_back;
  } cases[] = {
      {2.675, 6, 2, "  2.68", 2.68},
      {1.5, 10, 6, "       1.5", 1.5},
      {-2.5, 4, 0, "  -3", -3.0},
      {2.5, 3, 0, "  3", 3.0},
      {0.0, 5, 2, " 0.00", 0.0},
      {1234.5, 12, 5, "      1234.5", 1234.5},
      {100.0, 8, 6, "     100", 100.0},
      {123456.0, 3, 1, "6.0", 6.0},
      {-0.125, 7, 2, "  -0.13", -0.13},
      {0.1234567, 10, 7, "  0.123457", 0.123457},
      {7.0, 0, 2, "", 0.0},
      {-42.0, 3, 0, "-42", -42.0},
      {-42.0, 2, 0, "42", 42.0},
      {-42.0, 5, 2, "42.00", 42.0},
      {-0.0, 4, 1, " 0.0", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + "/" + std::to_string(c.width) + "/" +
                 std::to_string(c.decimals));
    char field[32];
    EXPECT_DOUBLE_EQ(formatn(c.value, field, c.width, c.decimals), c.read_back);
    EXPECT_STREQ(field, c.field);
  }
}

// Whole numbers up to 2^31 with up to 4 decimals take a short way; it must print what the
// general way prints for them, which is what the C library prints (the values around the
// limit take either way).
TEST(NumberField, WholeNumbersPrintAsTheCLibraryDoes) {
  const double values[] = {0.0,          -0.0,           1.0,           -1.0,         9.0,
                           10.0,         -99999.0,       123456789.0,   2147483647.0,
                           2147483648.0, -2147483647.0,  -2147483648.0, 4294967296.0};
  for (double value : values) {
    for (int decimals = 0; decimals <= 4; ++decimals) {
      SCOPED_TRACE(std::to_string(value) + "/" + std::to_string(decimals));
      const std::string expected = sformat("%.*f", decimals, value == 0.0 ? 0.0 : value).GetData();
      char field[64];
      EXPECT_DOUBLE_EQ(formatn(value, field, 30, decimals), value);
      EXPECT_EQ(std::string(field).substr(std::string(field).find_first_not_of(' ')),
                expected);
    }
  }
}

}  // namespace
