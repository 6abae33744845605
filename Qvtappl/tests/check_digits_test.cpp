// Check numbers on known numbers, and the field-type name tables.
#include <gtest/gtest.h>

#include <string>

#include "Qvtappl/fields/check_digits.h"
#include "Qvtappl/fields/field_type_names.h"
#include "Qvtappl/tests/store_helpers.h"

namespace {

// Weights rise from the last digit, which counts once. Null, empty or non-digit input gives -1,
// not a partial sum.
TEST(CheckDigits, OwnWeightedScheme) {
  EXPECT_EQ(BuildPZ_Valbrette("123"), 10);  // 3*1 + 2*2 + 1*3
  EXPECT_EQ(BuildPZ_Valbrette("7"), 7);
  // Twenty nines carry the weights 1 to 20, which add up to 210; 9 * 210 = 1890, so 890 is left.
  EXPECT_EQ(BuildPZ_Valbrette("99999999999999999999"), (9 * 210) % 1000);
  EXPECT_EQ(BuildPZ_Valbrette("12a"), -1);
  EXPECT_EQ(BuildPZ_Valbrette(" 12"), -1);
  EXPECT_EQ(BuildPZ_Valbrette(""), -1);
  EXPECT_EQ(BuildPZ_Valbrette(nullptr), -1);
}

TEST(CheckDigits, IsoMod1110OfTwelveDigits) {
  struct IsoCase {
    const char* text;
    int expected;
  };
  // Twelve zeros do not give 0: the running product starts at 10, goes on 9, 7, 3, 6, 1, 2, 4, 8,
  // 5, 10, 9, 7, and 11 - 7 = 4.
  const IsoCase cases[] = {
      {"123456789012", 4},
      {"860957427100", 3},
      {"000000000000", 4},
      {"123456789012 Rest", 4},  // a non-digit may follow
      {"12345678901", -1},       // eleven digits
      {"1234567890123", -1},     // thirteen digits
      {"12345678901a", -1},
      {"", -1},
  };
  for (const IsoCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DIN_ISO_7064_BuildPZ(c.text), c.expected);
  }
}

TEST(FieldTypeNames, TablesAndDisplayNames) {
  struct NameCase {
    std::int32_t code;
    const char* name;
  };
  const NameCase names[] = {
      {0, "Numerisch-0 Nachkomma"}, {4, "Numerisch-4 Nachkomma"}, {51, "Numerisch-0 Nachkomma"},
      {62, "Numerisch-0 Nachkomma"}, {5, "Logisch J/N"},          {10, "Datum"},
      {12, "Datum"},                {21, "Datum"},                {32, "Datum"},
      {14, "Text variabel"},        {15, "Binärdaten"},           {6, "Text"},
      {7, "Text"},                  {8, "Text"},                  {13, "Text"},
      {-1, "Text"},
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(std::string(AlphaType(c.code)), appltest::Ansi(c.name));
  }
  // Position and type code agree up to 6 and then part: position 7 holds code 8. The loop reads
  // this list by position, so a longer name table needs more entries here.
  const std::int32_t codes[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 14, 15};
  for (int i = 0; i < kFieldTypeNameCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(TableType(i), nullptr);
    EXPECT_EQ(NumType(i), codes[i]);
  }
  EXPECT_STREQ(TableType(6), "Standard");
  EXPECT_EQ(std::string(TableType(10)), appltest::Ansi("Binärdaten"));
  EXPECT_EQ(TableType(11), nullptr);
  EXPECT_EQ(TableType(-1), nullptr);
  // Behind the last position the answer is 6, a code named Text above; a negative number comes
  // back unchanged.
  EXPECT_EQ(NumType(11), 6);
  EXPECT_EQ(NumType(-3), -3);
}

}  // namespace
