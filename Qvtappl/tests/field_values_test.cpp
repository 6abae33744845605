// The value side of fields: numeric assignment, emptiness, the yes/no display text,
// comparison by type, the plausibility check, and the text markers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_values.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// A field over its own value buffer of the given length.
struct ValueField {
  char buffer[32] = {};
  DField field;
  ValueField(std::int32_t length, std::int32_t type, const char* value = "",
             std::uint32_t flags = 0) {
    // The value is copied in after SetAll, straight into the buffer the field was given. The
    // zeroed buffer and the limit of 31 characters keep it terminated.
    field.SetAll(buffer, "", nullptr, nullptr, nullptr, length, type, flags, 0, 0, nullptr, 0,
                 "F");
    std::strncpy(buffer, value, sizeof buffer - 1);
  }
};

TEST(FieldValues, NumericAssignmentUsesTypeCodeAsDecimals) {
  ValueField twoDecimals(8, 2);
  // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
  // give 2.67. The expected 2.68 fixes rounding by the decimal digits, right-aligned in 8
  // characters.
  twoDecimals.field = 2.675;
  EXPECT_STREQ(twoDecimals.buffer, "    2.68");
  EXPECT_DOUBLE_EQ(twoDecimals.field.Copy(-1.5), -1.5);
  EXPECT_STREQ(twoDecimals.buffer, "   -1.50");
  ValueField whole(5, 0);
  whole.field = 42;
  EXPECT_STREQ(whole.buffer, "   42");
  DField noBuffer;
  // A default field has no value buffer, so the assignment throws instead of writing.
  EXPECT_THROW(noBuffer = 1.0, QVTError);
}

TEST(FieldValues, EmptinessByClass) {
  struct EmptyCase {
    std::int32_t type;
    const char* value;
    bool empty;
    bool null;
    bool typedEmpty;
  };
  // IsEmpty asks for blanks, IsNull for a value that reads as zero, which "abc" does too.
  // IsTypedEmpty depends on the type: zero counts as empty for the numeric types 0 and 2 and for
  // dates, but "0" does not for types 8 and 5.
  const EmptyCase cases[] = {
      {0, "   ", true, true, true},     {0, "  0", false, true, true},
      {2, " 0.00", false, true, true},  {0, "  7", false, false, false},
      {10, "  .  .    ", false, true, true},  // a blank date reads as 0
      {8, "0", false, true, false},     {8, "   ", true, true, true},
      {8, "abc", false, true, false},   {5, "0", false, true, false},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " '" + c.value + "'");
    ValueField f(static_cast<std::int32_t>(std::strlen(c.value)), c.type, c.value);
    EXPECT_EQ(f.field.IsEmpty(), c.empty);
    EXPECT_EQ(f.field.IsNull(), c.null);
    EXPECT_EQ(f.field.IsTypedEmpty(), c.typedEmpty);
  }
  DField noBuffer;
  EXPECT_TRUE(noBuffer.IsEmpty());
  EXPECT_TRUE(noBuffer.IsNull());
}

TEST(FieldValues, YesNoTextAndTrim) {
  // The temporary lives until the end of the full expression, so the text can still be compared.
  // "Ja" is padded to the four characters of "Nein".
  EXPECT_STREQ(ValueField(1, 5, "1").field.GetText(), "Ja  ");
  EXPECT_STREQ(ValueField(1, 5, "0").field.GetText(), "Nein");
  EXPECT_STREQ(ValueField(1, 5, " ").field.GetText(), "Nein");
  ValueField text(6, 8, "ab    ");
  // Compares addresses: a text field hands out its own buffer, not a copy. RTrim then shortens
  // that buffer itself.
  EXPECT_EQ(text.field.GetText(), text.buffer);
  EXPECT_STREQ(text.field.RTrim(), "ab");
  EXPECT_STREQ(text.buffer, "ab");
}

TEST(FieldValues, TypeCompareByClass) {
  struct CompareCase {
    std::int32_t type;
    const char* first;
    const char* second;
    result_compare expected;
  };
  // The same digits order differently by type: as text "10" is below "9" because '1' is below '9',
  // as numbers it is above. Dates compare by time, although "31.12.1999" is the greater string.
  const CompareCase cases[] = {
      {10, "31.12.1999", "01.01.2000", kResultLess},
      {10, "01.01.2000", "1.1.2000", kResultEqual},
      {8, "10", "9", kResultLess},
      {0, "9", "10", kResultLess},
      {2, " 1.50", "1.5", kResultEqual},
      {5, "1", "0", kResultGreater},
      {8, "\xE4", "b", kResultGreater},  // byte order, not the collation
      {8, "ab", "ab", kResultEqual},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    EXPECT_EQ(ValueField(10, c.type).field.TypeCompare(c.first, c.second), c.expected);
  }
}

TEST(FieldValues, PlausibilityCheck) {
  struct PlCase {
    const char* what;
    std::int32_t length;
    std::int32_t type;
    const char* value;
    std::uint32_t flags;
    const char* pl;  // stored range
    int expected;
    const char* valueAfter;
  };
  // A stored range is minimum, backslash, maximum, so "1\\9" in the source is 1\9: 5 passes, 0 and
  // 10 fail. Without a backslash the text is a minimum alone, and with nothing before it a maximum
  // alone. A hidden field skips the range unless one of the two check flags is set. The field
  // length picks the date form: 8 gives a two-digit year, 10 a four-digit one.
  const PlCase cases[] = {
      {"in range", 3, 0, "  5", 0, "1\\9", 0, "  5"},
      {"below", 3, 0, "  0", 0, "1\\9", -1, "  0"},
      {"above", 3, 0, " 10", 0, "1\\9", -1, " 10"},
      {"only a minimum", 3, 0, "100", 0, "5", 0, "100"},
      {"only a maximum", 3, 0, "  1", 0, "\\0", -1, "  1"},
      {"no range", 3, 0, "999", 0, "", 0, "999"},
      {"hidden out of range passes", 3, 0, " 10", kFieldFlagHidden, "1\\9", 0, " 10"},
      {"hidden with P", 3, 0, " 10", kFieldFlagHidden | kFieldFlagCheckHidden, "1\\9", -1, " 10"},
      {"hidden with A", 3, 0, " 10", kFieldFlagHidden | kFieldFlagCheckHiddenToo, "1\\9", -1,
       " 10"},
      {"date normalised", 10, 10, "1.2.03", 0, "", 0, "01.02.2003"},
      {"short date normalised", 8, 10, "1.2.2003", 0, "", 0, "01.02.03"},
      {"not a date", 10, 10, "31.02.2003", 0, "", -1, "31.02.2003"},
      {"blank date passes", 10, 10, "          ", 0, "", 0, "          "},
      {"date before minimum", 10, 10, "31.12.1999", 0, "01.01.2000\\", -1, "31.12.1999"},
      {"text range by bytes", 4, 8, "MM  ", 0, "A\\Z", 0, "MM  "},
  };
  for (const PlCase& c : cases) {
    SCOPED_TRACE(c.what);
    ValueField f(c.length, c.type, c.value, c.flags);
    f.field.Texts().SetPl(c.pl);
    EXPECT_EQ(f.field.PlCheck(), c.expected);
    EXPECT_STREQ(f.buffer, c.valueAfter);
  }
  ValueField f(3, 0, "  5");
  // No stored range is set here, so the arguments decide. An empty or null bound is open: 5 fails
  // against the maximum 4 although the minimum is empty.
  EXPECT_EQ(f.field.PlCheck("6", nullptr), -1);
  EXPECT_EQ(f.field.PlCheck("", "4"), -1);
  EXPECT_EQ(f.field.PlCheck(nullptr, nullptr), 0);
}

TEST(FieldValues, TextMarkers) {
  EXPECT_TRUE(is_text("t"));
  EXPECT_TRUE(is_text("T   "));
  EXPECT_FALSE(is_text("tx"));
  EXPECT_FALSE(is_text(""));
  EXPECT_TRUE(ValueField(4, 8, "t   ").field.IsText());

  struct FreeCase {
    const char* text;
    int mode0, mode1, mode2;
  };
  // Mode 0 accepts "f" followed by nothing but blanks. Mode 1 also accepts "fabc", and mode 2
  // marks that case with 2 instead of 1.
  const FreeCase cases[] = {
      {"f", 1, 1, 1}, {"f   ", 1, 1, 1}, {"fabc", 0, 1, 2}, {"F", 0, 0, 0}, {"abc", 0, 0, 0},
  };
  // fartikel is global, so its value is put back after the loop; a failed EXPECT does not leave
  // the loop early.
  const int saved = fartikel;
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.text);
    fartikel = 0;
    EXPECT_EQ(is_free(c.text), c.mode0);
    fartikel = 1;
    EXPECT_EQ(is_free(c.text), c.mode1);
    fartikel = 2;
    EXPECT_EQ(is_free(c.text), c.mode2);
  }
  fartikel = saved;

  // Both parentheses are required; a text without them gives 0, the same answer as an empty one.
  EXPECT_EQ(fninhalt("(12)"), 12);
  EXPECT_EQ(fninhalt("(12"), 0);
  EXPECT_EQ(fninhalt("12)"), 0);
  EXPECT_EQ(fninhalt(""), 0);
  EXPECT_EQ(fninhalt("(-3)"), -3);
}

}  // namespace
