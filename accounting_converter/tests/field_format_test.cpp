// Conversion types of the fixed layouts, as rows of value, entry and expected characters.
#include "accounting_converter/field_format.h"

#include <gtest/gtest.h>

#include <string>

#include "accounting_converter/converter_error.h"

namespace zorb {
namespace {

// Runs FormatField on rows of value, layout entry, content of field 196 and expected characters.
// In an entry the second number is the width, the third the conversion type, and an optional text
// follows. Each result in the table fills its width exactly, so padding and cutting are checked
// along with the conversion.
struct FormatCase {
  const char* value;
  LayoutEntry entry;
  const char* field196;
  std::string expected;
};

TEST(FieldFormat, ConversionTypes) {
  // Type 27 turns -1.5 into 150 hundredths, zero-fills to seven digits and puts the sign last;
  // type 21 puts 1 or 0 in front instead. In dates a blank counts as 0, so "1 .0 .1999" gives day
  // 10, month 00, while the one-digit month of "15.3.1999" yields only zeros. An entry text is
  // added to a number (12 and "3" give 15) but precedes a text. For type 30, field 196 divides:
  // 12345.5 by 100 is 123.455.
  const FormatCase cases[] = {
      {"-1.5", {0, 8, 27}, "", "0000150-"},
      {"2", {0, 8, 27}, "", "0000200+"},
      {"-2", {0, 6, 21}, "", "100200"},
      {"2", {0, 6, 21}, "", "000200"},
      {"03.04.98", {0, 8, 13}, "", "19980403"},
      {"15.03.1999", {0, 8, 13}, "", "19990315"},
      {"15.03.1999", {0, 6, 11}, "", "150399"},
      {"15.03.1999", {0, 2, 14}, "", "03"},
      {"15.03.1999", {0, 4, 17}, "", "1503"},
      {"15.03.1999", {0, 8, 18}, "", "15/03/99"},
      {"15.03.1999", {0, 2, 20}, "", "99"},
      {"15.03.1999", {0, 8, 23}, "", "15031999"},
      {"15.03.1999", {0, 4, 24}, "", "0399"},
      {"1 .0 .1999", {0, 8, 13}, "", "19990010"},
      {"15.3.1999", {0, 8, 13}, "", "00000000"},
      {"0", {0, 5, 19}, "", "     "},
      {"12", {0, 5, 19}, "", "00012"},
      {"12", {0, 5, 0, "3"}, "", "   15"},
      {"1.25", {0, 5, 1}, "", "   13"},
      {"1.25", {0, 5, 2}, "", "  125"},
      {"7", {0, 5, 12}, "", "00007"},
      {"-3.5", {0, 8, 15}, "", "   -3.50"},
      {"3.5", {0, 8, 22}, "", "00003,50"},
      {"-2", {0, 6, 25}, "", "-00200"},
      {"-2", {0, 6, 26}, "", "000200"},
      {"abc", {0, 5, 9, "X"}, "", "Xabc "},
      {"abcdef", {0, 3, 9}, "", "abc"},
      {"a,b ", {0, 5, 10}, "", "a b  "},
      {"abc", {0, 4, 16}, "", "ABC "},
      {"12345.5", {0, 12, 30}, "100", "  123.455000"},
      {"12345.5", {0, 12, 30}, "", "12345.500000"},
      {"5", {0, 8, 30}, "100", "0.050000"},
      {"x", {0, 0, 9}, "", ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " type " + std::to_string(c.entry.type));
    std::string out;
    FormatField(c.value, c.entry, c.field196, out);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(FieldFormat, BinaryTypeWritesFourLittleEndianBytes) {
  std::string out;
  FormatField("258", LayoutEntry{0, 4, 5, "1"}, "", out);
  // 258 plus 1 is 259, or 0x0103, low byte first. The length 4 is needed because the literal
  // contains zero bytes.
  EXPECT_EQ(out, std::string("\x03\x01\x00\x00", 4));
}

TEST(FieldFormat, UnknownTypeStopsTheRun) {
  std::string out;
  try {
    FormatField("1", LayoutEntry{0, 4, 3}, "", out);
    // Without this a call that throws nothing would pass the test.
    FAIL();
  } catch (const ConverterError& error) {
    EXPECT_STREQ(error.what(), "Fehler in Typenkonvertierung");
  }
}

}  // namespace
}  // namespace zorb
