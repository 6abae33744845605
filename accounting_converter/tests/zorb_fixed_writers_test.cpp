// The fixed-line writers HS, HS3, PCREWE and KORVA run through the built zorb: lines
// compared byte for byte with lines put together here from the layouts, the HS end-line
// protocol over two runs, summing, and the address records of HS3.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounting_converter/tests/zorb_process_fixture.h"

namespace {

namespace fs = std::filesystem;
using zorbtest::Group;
using zorbtest::Left;
using zorbtest::Right;
using zorbtest::ZorbRun;

class ZorbFixedWriters : public zorbtest::ZorbProcess {};

// The text must not be longer than the width: the subtraction is unsigned and would wrap to a huge
// count. "4711" with width 18 gets 14 zeros in front.
std::string ZeroFilledText(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), '0') + text;
}

// A booking of `kind` with the fields the booking layouts read.
std::string FixedBooking(int kind, const std::string& amount, int summing = 0, const std::string& extra = "") {
  // The kind goes into field 10, and the configurations below name the output under the NAME key
  // of the same number, such as NAME3 for kind 3. A 1 in field 15 asks for summing. The extra
  // groups come after the standard ones, and "000" closes the line.
  return Group(10, std::to_string(kind)) + Group(15, std::to_string(summing)) + Group(105, "15.03.1999") +
         Group(100, "4711") + Group(115, amount) + Group(120, "4000") + Group(110, "8400") + Group(150, "Miete") +
         Group(125, "2") + Group(140, "160703") + Group(145, "7") + extra + "000";
}

// An HS booking line of FixedBooking, kind 1: marker "A" or blank, MANDANT 01.
std::string HsLine(char marker, const std::string& amount, char sign) {
  // The amount is passed as it will be printed, without its sign, which has its own column behind
  // the 12 of the amount. The widths add up to 137, and CR LF makes 139.
  return std::string("A") + marker + "01" + Left("Miete", 20) + Left("", 10) + "M02" + "S07" + Right("3", 3) +
         Right("16", 3) + Right("0.70", 5) + Right("0", 7) + "150399" + "150399" + "000000" + "000000" + Right("0", 7) +
         Right("4711", 7) + "0004000" + "0008400" + Right("0", 7) + Right("0", 7) + Right(amount, 12) + sign + "\r\n";
}

// The end line is two columns wider than a booking line, 139 before CR LF, and is followed by
// 0x1A, the DOS end-of-file character.
const std::string kHsEnd = "E" + std::string(138, ' ') + "\r\n\x1A";

TEST_F(ZorbFixedWriters, HsFileGrowsOverTwoRunsWithOneEndLine) {
  const std::string config = "TYP = HS\r\nNAME1 = HS.TXT\r\nMANDANT = 01\r\n";
  // Both bookings have 0 in field 15, so they stay two lines. -7.5 is written as 7.50 with "-" in
  // the sign column.
  ZorbRun run = RunWith(config, {FixedBooking(1, "123.45"), FixedBooking(1, "-7.5")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string first = HsLine('A', "123.45", '+') + HsLine(' ', "7.50", '-');
  EXPECT_EQ(HsLine('A', "1", '+').size(), 139u);
  EXPECT_EQ(ReadWork("HS.TXT"), first + kHsEnd);
  // The same configuration without APPEND still extends the file, unlike PCREWE below.
  run = RunWith(config, {FixedBooking(1, "5")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadWork("HS.TXT"), first + HsLine(' ', "5.00", '+') + kHsEnd)
      << "the second run writes over the end line; \"A\" only on the file's first line";
}

TEST_F(ZorbFixedWriters, HsSumsOneGroupAndStopsWithoutEndLine) {
  // All three bookings share fields 120 and 110 and ask for summing, so one line is left: 10 + 20
  // - 5 = 25.00.
  const ZorbRun run = RunWith("TYP = HS\r\nNAME1 = HS.TXT\r\nMANDANT = 01\r\n",
                              {FixedBooking(1, "10", 1), FixedBooking(1, "20", 1), FixedBooking(1, "-5", 1)});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadWork("HS.TXT"), HsLine('A', "25.00", '+') + kHsEnd);
  // The second line announces 99 characters for field 105 but holds three, which stops the run.
  // The good booking before it leaves no trace in the file either.
  const ZorbRun stopped = RunWith("TYP = HS\r\nNAME1 = HS.TXT\r\n", {FixedBooking(1, "1"), "105099000abc"});
  EXPECT_EQ(stopped.exit_code, 1);
  EXPECT_EQ(ReadWork("HS.TXT"), HsLine('A', "25.00", '+') + kHsEnd) << "a stopped run keeps the end line";

  // Existing content that doesn't finish with the end line is refused, and the file must stay as
  // it was.
  WriteWork("HS.TXT", "A kein Ende\r\n");
  const ZorbRun broken = RunWith("TYP = HS\r\nNAME1 = HS.TXT\r\n", {FixedBooking(1, "1")});
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_EQ(broken.output, "zorb: Keine Endekennung in HS-FIBU Ausgabedatei\n");
  EXPECT_EQ(ReadWork("HS.TXT"), "A kein Ende\r\n");
}

TEST_F(ZorbFixedWriters, Hs3BookingLinesBetweenControlLines) {
  const ZorbRun run = RunWith("TYP = HS3\r\nNAME3 = HS3.TXT\r\nMANDANT = 01\r\n",
                              {FixedBooking(3, "12.5"), FixedBooking(3, "0")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string written = ReadWork("HS3.TXT");
  const std::string start = "I  $3" + std::string(148, ' ') + "\r\n";
  const std::string end = "I  $ " + std::string(148, ' ') + "\r\n\x1A";
  // 177 is one booking line, 175 columns and CR LF. Checking the size first keeps the substr calls
  // below within the text.
  ASSERT_EQ(written.size(), start.size() + 177 + end.size()) << "the zero amount is dropped";
  EXPECT_EQ(written.substr(0, start.size()), start);
  const std::string line = written.substr(start.size(), 177);
  // Kind 3 exchanges 110 and 120; the tax code is "V" and two digits.
  EXPECT_EQ(line.substr(0, 12), "3  BFIAA01Mi");
  EXPECT_EQ(line.substr(50, 3), "V02");
  EXPECT_EQ(line.substr(112, 14), "0008400" "0004000");
  // The amount is right-aligned in 12 columns with the sign directly behind it, as in HS.
  EXPECT_EQ(line.substr(140, 13), Right("12.50", 12) + "+");
  EXPECT_EQ(line.substr(175), "\r\n");
  EXPECT_EQ(written.substr(start.size() + 177), end);
}

TEST_F(ZorbFixedWriters, Hs3AddressLinesFor295And296OnlyWhenCarried) {
  // Left without the closing "000", because each case adds its own groups before it.
  const std::string address = Group(10, "2") + Group(15, "0") + Group(200, "12345") + Group(220, "Max Mustermann") +
                              Group(230, "3") + Group(290, "DE123");
  struct AddressCase {
    const char* name;
    std::string extra;
    std::vector<std::string> kinds;  // the line kinds written, in order
  };
  // The last case sends field 290 a second time, empty. The later value counts, so line kind 8 is
  // not written.
  const AddressCase cases[] = {
      {"plain", "", {"1", "2", "7", "8"}},
      {"with 295", Group(295, "x") + Group(235, "1"), {"1", "2", "7", "8", "3"}},
      {"with 295 and 296", Group(295, "x") + Group(296, "y") + Group(294, "2"), {"1", "2", "7", "8", "3", "4"}},
      {"without 290", Group(290, ""), {"1", "2", "7"}},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's file, so that the lines read below can only come from this run.
    fs::remove(work_.File("AD.TXT"));
    const ZorbRun run = RunWith("TYP = HS3\r\nNAME2 = AD.TXT\r\nMANDANT = 01\r\n", {address + c.extra + "000"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string written = ReadWork("AD.TXT");
    std::vector<std::string> lines;
    // Collects the text before each CR LF. The 0x1A behind the last one is no line and is left
    // out.
    for (std::size_t at = 0, next; (next = written.find("\r\n", at)) != std::string::npos; at = next + 2)
      lines.push_back(written.substr(at, next - at));
    // The two extra lines are the control lines at the start and the end. The fixed indexes below
    // rely on this count.
    ASSERT_EQ(lines.size(), c.kinds.size() + 2);
    EXPECT_EQ(lines.front(), "I  $2" + std::string(148, ' '));
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      // Every address line repeats the same key: its kind, the MANDANT 01 and field 200
      // zero-filled to seven digits, 12345 becoming 0012345.
      EXPECT_EQ(lines[i + 1].substr(0, 14), "2  K" + c.kinds[i] + "01" + "0012345");
    }
    EXPECT_EQ(lines[1].substr(167, 8 + 30), Left("Max", 8) + Left("Mustermann", 30)) << "name split within 8";
    // Index 3 is the line of kind 7, which all four cases write. It is compared whole: it ends
    // after the value of field 230 with no padding.
    EXPECT_EQ(lines[3], "2  K701" "0012345" "S03");
    // Five kinds occur only in the case that sends 235 as 1, and index 5 is then its line of kind
    // 3.
    if (c.kinds.size() == 5) {
      EXPECT_EQ(lines[5].back(), 'J');
    }
    // Six kinds occur only in the case with 296 and 294, and index 6 is its line of kind 4.
    if (c.kinds.size() == 6) {
      EXPECT_EQ(lines[6].substr(87, 2), " A");
    }
  }
}

TEST_F(ZorbFixedWriters, PcreweRelease2LinesAndDroppedZeroSums) {
  // The amount is written without a decimal point, as a sign and 11 digits: 123.45 becomes
  // +00000012345. The booking with amount 0 gives no line, so the file holds a single one of 126
  // columns and CR LF.
  const ZorbRun run = RunWith("TYP = PCREWE\r\nNAME1 = RW.TXT\r\nRELEASE = 2\r\n",
                              {FixedBooking(1, "-123.45", 0, Group(290, "K1")), FixedBooking(1, "0")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // The running sum is written as its absolute value, as for every summing writer.
  const std::string line = "15031999" + Left("", 3) + "+00000012345" + Right("0", 6) + Right("4000", 5) +
                           Right("4711", 6) + Left("", 6) + Left("2", 3) + Right("8400", 5) + Left("Miete", 45) +
                           Left("", 8) + Right("0", 4) + Left("K1", 15) + "\r\n";
  EXPECT_EQ(line.size(), 128u);
  EXPECT_EQ(ReadWork("RW.TXT"), line);
  // The file already holds one line of 128 bytes, so appending would give 256.
  const ZorbRun again = RunWith("TYP = PCREWE\r\nNAME1 = RW.TXT\r\nRELEASE = 2\r\n", {FixedBooking(1, "1")});
  EXPECT_EQ(ReadWork("RW.TXT").size(), 128u) << "without APPEND the file is replaced";
  // Without RELEASE = 2 the longer layout of 163 bytes is used, and APPEND keeps the 128 bytes of
  // the run before.
  const ZorbRun summed = RunWith("TYP = PCREWE\r\nNAME1 = RW.TXT\r\nAPPEND = 1\r\n",
                                 {FixedBooking(1, "10", 1), FixedBooking(1, "20", 1)});
  ASSERT_EQ(summed.exit_code, 0) << summed.output;
  const std::string written = ReadWork("RW.TXT");
  ASSERT_EQ(written.size(), 128u + 163u);
  // Skips the old line, then the 11 columns before the amount. 10 + 20 = 30.00 is written as 3000.
  EXPECT_EQ(written.substr(128 + 11, 12), "+00000003000") << "one summed line of the extended layout";
}

TEST_F(ZorbFixedWriters, KorvaWritesMainAndSecondFiles) {
  // One NAME entry holds both file names, split at the comma. MMJJ becomes 0399 from the booking
  // date 15.03.1999.
  const ZorbRun run = RunWith("TYP = KORVA\r\nNAME1 = K1_MMJJ.TXT,K2_MMJJ.TXT\r\nMANDANT = 01\r\n",
                              {FixedBooking(1, "10", 1, Group(191, "  EUR")), FixedBooking(1, "5", 1)});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string main = ReadWork("K1_0399.TXT");
  ASSERT_EQ(main.size(), 278u) << "one summed main line";
  EXPECT_EQ(main.substr(0, 12), "0000" + Left("01", 8));
  // The sum 10 + 5 = 15.00 stands as 1500 in 18 zero-filled digits. The currency behind it loses
  // its leading blanks and is padded to four columns.
  EXPECT_EQ(main.substr(80, 18 + 4), ZeroFilledText("1500", 18) + "EUR ");
  // The two summed bookings leave one line in the second file as well.
  const std::string second = Left("01", 8) + ZeroFilledText("4711", 18) + " " + Left("4000", 8) + std::string(18, '0') +
                             "000000" + Left("", 10) + std::string(18, '0') + "\r\n";
  EXPECT_EQ(ReadWork("K2_0399.TXT"), second) << "both names with month and year";

  // No MANDANT is configured here, so its eight columns stay blank in the line checked below, and
  // field 200 is zero-filled to five digits.
  const ZorbRun address = RunWith("TYP = KORVA\r\nNAME4 = KR.TXT,KR2.TXT\r\n",
                                  {Group(10, "4") + Group(200, "77") + Group(220, "12345 Berlin") + "000"});
  ASSERT_EQ(address.exit_code, 0) << address.output;
  const std::string creditor = ReadWork("KR.TXT");
  ASSERT_EQ(creditor.size(), 355u);
  EXPECT_EQ(creditor.substr(0, 22), "0003" "0000" + Left("", 8) + "C" + "00077");
  EXPECT_EQ(creditor.substr(218, 6), "012345") << "postal code split off the place";
  EXPECT_EQ(ReadWork("KR2.TXT"), "") << "address records leave the second file empty";
}

}  // namespace
