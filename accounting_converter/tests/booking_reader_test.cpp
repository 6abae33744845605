// Booking lines into the field table: group heads, the lenient number reader, values kept
// across lines, the RIVO order and its kept values, and the errors of broken lines.
#include "accounting_converter/booking_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "accounting_converter/converter_error.h"

namespace zorb {
namespace {

// Feeds hand-made booking lines to BookingReader and FindGroup and compares counts, values, notes
// and messages. A group is a nine-character head, three each for field number, length and type,
// followed by the value. ErrorOfLine passes line number 7, which the expected messages repeat, and
// returns an empty string when nothing is thrown. Within a test one reader serves several lines,
// so the order of the calls matters: later checks rely on values left by earlier lines.
std::string ErrorOfLine(BookingReader& reader, const std::string& line) {
  try {
    reader.ReadLine(line, 7);
  } catch (const ConverterError& error) {
    return error.what();
  }
  return "";
}

TEST(BookingReader, GroupNumbers) {
  struct NumberCase {
    const char* text;
    int value;
  };
  // A blank ends the number only after a nonzero digit: "1 2" gives 1, "0 5" gives 5. Letters are
  // skipped, and a minus counts even between digits, so "1-2" gives -12.
  const NumberCase cases[] = {{"010", 10}, {" 10", 10}, {"  7", 7}, {"1 2", 1}, {"0 5", 5},
                              {"-12", -12}, {"1-2", -12}, {"a1b", 1}, {"", 0}, {"   ", 0}};
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadGroupNumber(c.text), c.value);
  }
}

TEST(BookingReader, GroupsFillTheTableAndKeepTheirValues) {
  BookingReader reader(16384, false);
  EXPECT_EQ(reader.ReadLine("010003000001015003000001000", 1), 2);
  EXPECT_EQ(reader.Value(10), "001");
  EXPECT_EQ(reader.Value(15), "001");
  // The group 115 behind the 000 is not read, so the count is 1 and field 115 is still empty
  // below.
  EXPECT_EQ(reader.ReadLine("10501000015.03.1999000115004000ab d", 2), 1) << "000 ends the line";
  EXPECT_EQ(reader.Value(105), "15.03.1999");
  EXPECT_EQ(reader.Field(105).type, 0);
  EXPECT_EQ(reader.Value(10), "001") << "kept from the earlier line";
  EXPECT_EQ(reader.Value(115), "");
  EXPECT_EQ(reader.ReadLine("115004007ab d", 3), 1) << "the end of the text ends the line";
  EXPECT_EQ(reader.Value(115), "ab d");
  EXPECT_EQ(reader.Field(115).type, 7);
  EXPECT_FALSE(reader.notes().saw_295);
  // Group 296 has length 000 and still sets its note: presence counts, not a value.
  reader.ReadLine("295001000x296000000", 4);
  EXPECT_TRUE(reader.notes().saw_295);
  EXPECT_TRUE(reader.notes().saw_296);
}

TEST(BookingReader, RivoFillsInOrderAndKeepsKindSummingAndDate) {
  BookingReader reader(16384, true);
  // In RIVO order values are stored by position, so the first group, 105, lands in slot 0 and not
  // in slot 105.
  EXPECT_EQ(reader.ReadLine("10501000001.02.2003" "0100010003" "0150010001" "19801000001.01.2000", 1), 4);
  EXPECT_EQ(reader.Value(0), "01.02.2003");
  EXPECT_EQ(reader.Value(1), "3");
  EXPECT_EQ(reader.Value(2), "1");
  EXPECT_EQ(reader.notes().rivo_kind, 3);
  EXPECT_EQ(reader.notes().rivo_summing, 1);
  EXPECT_EQ(reader.notes().rivo_date, "01.01.2000") << "field 198 wins over 105";
}

TEST(BookingReader, BrokenLinesNameTheLine) {
  BookingReader reader(64, false);
  EXPECT_EQ(ErrorOfLine(reader, "100010000abc"),
            "Fehler in Zeile 7 der Eingabedatei: Feld 100 reicht \xFC" "ber das Zeilenende");
  EXPECT_EQ(ErrorOfLine(reader, "100-05000abc"),
            "Fehler in Zeile 7 der Eingabedatei: Feldnummer oder L\xE4nge negativ");
  EXPECT_EQ(ErrorOfLine(reader, "-10003000abc"),
            "Fehler in Zeile 7 der Eingabedatei: Feldnummer oder L\xE4nge negativ");
  // After "100" only one character is left, so an incomplete head gets the same message as a value
  // that is too long.
  EXPECT_EQ(ErrorOfLine(reader, "1000"), "Fehler in Zeile 7 der Eingabedatei: Feld 100 reicht \xFC" "ber das Zeilenende");
  // A reader of 64 takes at most 63 characters. The 63 blanks pass because a blank field number
  // reads as 0.
  EXPECT_EQ(ErrorOfLine(reader, std::string(64, ' ')), "Puffer\xFC" "berlauf beim Einlesen der Daten");
  EXPECT_EQ(ErrorOfLine(reader, std::string(63, ' ')), "");
}

TEST(BookingReader, FindGroupWalksTheRawLine) {
  BookingGroup group;
  ASSERT_TRUE(FindGroup("010003000001998000000100002000ab", 100, &group));
  EXPECT_EQ(group.value, "ab");
  // The head 000 ends the search before group 100. In the next check the length 9 exceeds the
  // three characters left, which gives false here instead of an exception.
  EXPECT_FALSE(FindGroup("010003000001000100002000ab", 100, &group));
  EXPECT_FALSE(FindGroup("010009000001", 10, &group));
}

}  // namespace
}  // namespace zorb
