// The input rules without windows: numbers a numeric field takes, and pastes.
#include <gtest/gtest.h>

#include "Qvt/windows/app/field_rules.h"
#include "Qvtappl/print/print_data.h"

namespace {

// Blanks around a number are ignored and empty text reads as 0, while a lone sign, an exponent,
// hex or a second comma gives no value.
TEST(FieldRules, ReadNumberTakesADecimalCommaAndRefusesWhatIsNoNumber) {
  const struct {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {"1,5", true, 1.5},   {"-1,5", true, -1.5}, {" +2.25 ", true, 2.25}, {"", true, 0},
      {"1x", false, 0},     {"inf", false, 0},    {"0x10", false, 0},      {"1,2,3", false, 0},
      {"-", false, 0},      {"1e5", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = fieldrules::ReadNumber(c.text);
    // This has to be an ASSERT: it leaves the test before an empty optional could be dereferenced
    // below.
    ASSERT_EQ(value.has_value(), c.number);
    if (c.number) {
      EXPECT_DOUBLE_EQ(*value, c.value);
    }
  }
}

// Rounding comes before counting, and a minus sign takes a place. 999999.5 without decimals
// becomes 1000000, seven digits for six places; -0.4 becomes 0 and fits in one. With two decimals
// the separator counts too, so 123.45 needs six places.
TEST(FieldRules, ANumberNeedsRoomInTheFieldOnceRoundedToItsDecimals) {
  const struct {
    double value;
    std::int32_t typeCode;
    std::int32_t length;
    bool fits;
  } cases[] = {
      {305, 0, 6, true},         {1.5, 0, 6, true},        {999999, 0, 6, true},    {1000000, 0, 6, false},
      {999999.5, 0, 6, false},   {-99999, 0, 6, true},     {-999999, 0, 6, false},  {-0.4, 0, 1, true},
      {12.34, 2, 5, true},       {123.45, 2, 5, false},    {0.005, 2, 4, true},     {0, 0, 1, true},
      {1.2345, 51, 10, true},    {12345678901.0, 51, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " code " << c.typeCode << " length " << c.length);
    EXPECT_EQ(fieldrules::NumberFitsField(c.value, c.typeCode, c.length), c.fits);
  }
}

// The value decides, not the spelling: "1,0" passes as a whole number and "-0" passes in a
// signless field.
TEST(FieldRules, AFieldRefusesAFractionOfAWholeNumberAndASignAgainstItsRange) {
  const struct {
    const char* text;
    std::int32_t typeCode;
    bool signless;
    const char* refusal;
  } cases[] = {
      {"305", 0, true, ""},
      {"1,5", 0, false, "Das Feld nimmt nur ganze Zahlen auf."},
      {"1,0", 0, false, ""},
      {"1,5", 2, false, ""},
      {"1,5", 51, false, ""},
      {"-5", 0, true, "Das Feld nimmt keine negativen Zahlen auf."},
      {"-5", 0, false, ""},
      {"-0", 0, true, ""},
      {"12x", 0, false, "Die Eingabe ist keine Zahl."},
      {"1234567", 0, true, "Die Zahl ist zu gro\xDF f\xFCr das Feld."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " code " << c.typeCode);
    // An empty refusal means the number is accepted. The texts are compared byte by byte, with
    // umlauts as single Latin-1 bytes.
    EXPECT_EQ(fieldrules::TypedNumberRefusal(c.text, 0, c.typeCode, 6, c.signless), c.refusal);
  }
}

TEST(FieldRules, TheItemsFormatDecidesTheSeparators) {
  EXPECT_EQ(fieldrules::ReadNumber("1.234,5"), 1234.5);
  // Without format flags the comma is the decimal sign, so a point after it makes the text no
  // number.
  EXPECT_EQ(fieldrules::ReadNumber("1,234.5"), std::nullopt);
  EXPECT_EQ(fieldrules::ReadNumber("1,234.5", kFormatDecimalPoint | kFormatThousands), 1234.5);
  EXPECT_EQ(fieldrules::ReadNumber("1,5", kFormatDecimalPoint), 1.5);
  EXPECT_EQ(fieldrules::FocusedNumberText(" 0.00", kFormatDecimalPoint), "");
}

TEST(FieldRules, APasteTakesTheFirstLineAndIsCutToTheFieldLength) {
  EXPECT_EQ(fieldrules::PasteInto("abcd", 0, 0, "xy", 10), "xyabcd");
  // The two numbers are the selection's start and end: "bc" gives way to "xy", and the text after
  // the line break is dropped.
  EXPECT_EQ(fieldrules::PasteInto("abcd", 1, 3, "xy\r\nzz", 10), "axyd");
  // Four characters are kept, leaving room for two of the nine pasted.
  EXPECT_EQ(fieldrules::PasteInto("abcd", 4, 4, "123456789", 6), "abcd12");
  EXPECT_EQ(fieldrules::FocusedNumberText("   0,00"), "");
  EXPECT_EQ(fieldrules::FocusedNumberText("  12,50"), "12,50");
}

}  // namespace
