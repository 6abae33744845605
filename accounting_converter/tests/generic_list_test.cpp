// The GENERIC writer's lists and conversions: marker code lists, field lists with joined
// lines and their refusals naming the line, and the conversion types with their flags.
#include "accounting_converter/generic_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting_converter/converter_error.h"
#include "accounting_converter/generic_format.h"

namespace zorb {
namespace {

// Checks the parts of the GENERIC output separately: code lists become marker characters, field
// list lines become entries of width, type, field and text, and FormatGenericValue applies an
// entry to a value. The format tests build their entries by hand, so they do not depend on the
// list parser. GenericErrorOf numbers its lines from 10, which shows that messages use the numbers
// passed in and not the position in the list.
std::string GenericErrorOf(const std::vector<std::string>& lines) {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < lines.size(); ++i) numbers.push_back(static_cast<int>(i) + 10);
  try {
    ParseFieldList(lines, numbers);
  } catch (const ConverterError& error) {
    return error.what();
  }
  return "";
}

TEST(GenericList, MarkerCodes) {
  EXPECT_EQ(ParseMarkerCodes("13 10", 1), "\r\n");
  // Blanks, tabs and commas separate in any mixture, and the trailing comma adds no code.
  EXPECT_EQ(ParseMarkerCodes(" 59,\t34 ,", 1), ";\"");
  EXPECT_EQ(ParseMarkerCodes("", 1), "");
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "65 ";
  // Exactly 80 codes are still accepted; the first bad row adds one more.
  EXPECT_EQ(ParseMarkerCodes(eighty, 1), std::string(80, 'A'));
  const struct {
    std::string list;
    std::string text;
  } bad[] = {
      {eighty + "66", "Fehler in CONFIG - Zeile 7: mehr als 80 Zeichencodes"},
      {"13 256", "Fehler in CONFIG - Zeile 7: Zeichencode ung\xFCltig: 256"},
      {"13 x", "Fehler in CONFIG - Zeile 7: Zeichencode ung\xFCltig: x"},
  };
  for (const auto& c : bad) {
    try {
      ParseMarkerCodes(c.list, 7);
      ADD_FAILURE() << c.list;
    } catch (const ConverterError& error) {
      EXPECT_EQ(error.what(), c.text);
    }
  }
}

TEST(GenericList, FieldListsJoinLinesAndNameBadOnes) {
  // Seven lines give three entries: the lines starting with * or ' and the empty one are skipped,
  // and the backslash joins "8,2," with the line after it. The comma inside "Betrag, netto" does
  // not split the text.
  const std::vector<GenericEntry> entries =
      ParseFieldList({"* Kommentar", "", "10, 0 ,100,", "8,2,\\", "115, \"Betrag, netto\"", "'x", "5,8,0,a\"b"},
                     {1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].width, 10);
  EXPECT_EQ(entries[0].field, 100);
  EXPECT_EQ(entries[0].text, "");
  EXPECT_EQ(entries[1].type, 2);
  EXPECT_EQ(entries[1].field, 115);
  EXPECT_EQ(entries[1].text, "Betrag, netto") << "the joined line's text, quotes removed";
  EXPECT_EQ(entries[2].text, "a\"b");

  EXPECT_EQ(GenericErrorOf({"1,2,3"}), "Fehler in CONFIG - Zeile 10: Feldeintrag mit weniger als vier Teilen");
  EXPECT_EQ(GenericErrorOf({"", "1,2,1000,"}), "Fehler in CONFIG - Zeile 11: Feldnummer ung\xFCltig");
  EXPECT_EQ(GenericErrorOf({"-1,2,3,"}), "Fehler in CONFIG - Zeile 10: Breite ung\xFCltig");
  EXPECT_EQ(GenericErrorOf({"1,x,3,"}), "Fehler in CONFIG - Zeile 10: Typ ung\xFCltig");
  const std::string half(600, 'a');
  // Each line alone is short enough; joined they have 1206 characters, and the message names the
  // line where the entry began.
  EXPECT_EQ(GenericErrorOf({"1,2,3," + half + "\\", half}),
            "Fehler in CONFIG - Zeile 10: Feldeintrag l\xE4nger als 1023 Zeichen");
}

TEST(GenericFormat, ConversionTypesAndFlags) {
  // The low bits select the conversion, and the flags above them depend on its class. For numbers
  // 0x40 fills with zeros, 0x80 drops the decimal point, 0x100 writes a comma and 0x200 a plus
  // sign; with 0x80 and the text "1", 0.25 becomes 1.25 and then 125. For texts 0x80 turns commas
  // into blanks and 0x100 turns blanks into zeros, padding included. Compact output drops filling
  // blanks but keeps filling zeros.
  const struct {
    int width;
    int type;
    const char* text;
    const char* value;
    bool compact;
    std::string expected;
  } cases[] = {
      {10, 0, "", "4711", false, "      4711"},
      {8, 2, "", "12.5", false, "   12.50"},
      {8, 2, "", "12.5", true, "12.50"},
      {8, 0x100 + 2, "", "12.5", false, "   12,50"},
      {8, 0x40 + 2, "", "-3.5", false, "-0003.50"},
      {8, 0x40 + 2, "", "3.5", true, "00003.50"},
      {6, 0x200 + 1, "", "3.5", false, "+  3.5"},
      {6, 0x80 + 2, "1", "0.25", false, "   125"},
      {6, 8, "ab", "cd", false, "abcd  "},
      {6, 8 + 0x200 + 0x40, "", "  x,y", false, "X,Y   "},
      {6, 8 + 0x80, "", "a,b", false, "a b"},
      {6, 8 + 0x100, "", "a b", false, "a0b000"},
      {8, 10, "", "03.04.1998", false, "03.04.98"},
      {6, 12, "", "03.04.98", false, "03/04/"},
      {8, 13, "", "03.04.98", false, "19980403"},
      {6, 25, "", "03.04.1998", false, "041998"},
      {2, 16, "", "", false, "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.value);
    std::string out;
    FormatGenericValue(c.value, GenericEntry{c.width, c.type, 0, c.text}, c.compact, out);
    EXPECT_EQ(out, c.expected);
  }
  std::string binary;
  FormatGenericValue("258", GenericEntry{4, 21, 0, "1"}, false, binary);
  EXPECT_EQ(binary, std::string("\x03\x01\x00\x00", 4));
  // These numbers all lie below the lowest flag, 0x40, so the conversion itself is what is
  // refused.
  for (int type : {5, 9, 17, 22, 63}) {
    std::string out;
    EXPECT_THROW(FormatGenericValue("1", GenericEntry{4, type, 0, ""}, false, out), ConverterError) << type;
  }
  // The class is found with the flags set aside: 0x102 counts as 2 and 0x48 as 8.
  EXPECT_EQ(GenericMarkerClass(0x100 + 2), MarkerClass::kNumber);
  EXPECT_EQ(GenericMarkerClass(21), MarkerClass::kNumber);
  EXPECT_EQ(GenericMarkerClass(8 + 0x40), MarkerClass::kText);
  EXPECT_EQ(GenericMarkerClass(13), MarkerClass::kDate);
}

}  // namespace
}  // namespace zorb
