// The comma-separated KHK8 writer through the built zorb: tax-key columns, quoting, the
// lines of a RELEASE 2 record, and the merging of one document's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting_converter/tests/zorb_process_fixture.h"

namespace {

using zorbtest::Group;
using zorbtest::Right;
using zorbtest::ZorbRun;

class ZorbKhk8 : public zorbtest::ZorbProcess {};

std::string Khk8Booking(int kind, const std::string& amount, const std::string& extra = "") {
  // Field 15 is 0, so lines that are merged in spite of it are merged by the writer's own document
  // rule. A group in the extra text comes later in the line and replaces a standard value of the
  // same field, as 110 does in the merging test.
  return Group(10, std::to_string(kind)) + Group(15, "0") + Group(105, "15.03.1999") + Group(100, "RE4711") +
         Group(115, amount) + Group(120, "14000") + Group(110, "8400") + Group(140, "123 45 678") + extra + "000";
}

std::vector<std::string> Khk8Lines(const std::string& text) {
  std::vector<std::string> lines;
  // Only text closed by CR LF counts as a line, and a rest behind the last one is dropped.
  for (std::size_t at = 0, next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
    lines.push_back(text.substr(at, next - at));
  return lines;
}

std::vector<std::string> Khk8Values(const std::string& line) {
  std::vector<std::string> values;
  std::size_t at = 0;
  // Cuts at every comma, quoted or not, so the values put into these bookings must not contain
  // one.
  for (std::size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1)
    values.push_back(line.substr(at, comma - at));
  // The value behind the last comma has no comma of its own: 22 commas give 23 values.
  values.push_back(line.substr(at));
  return values;
}

TEST_F(ZorbKhk8, TaxKeyColumnsAndQuotes) {
  const ZorbRun run = RunWith("TYP = KHK8\r\nNAME1 = K8.TXT\r\n",
                              {Khk8Booking(1, "-119", Group(125, "2") + Group(117, "19.00"))});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> lines = Khk8Lines(ReadWork("K8.TXT"));
  ASSERT_EQ(lines.size(), 2u);
  // In this format texts are quoted and padded inside the quotes, while amounts are right-aligned
  // in 12 columns without quotes.
  const std::vector<std::string> values = Khk8Values(lines[0]);
  ASSERT_EQ(values.size(), 23u);
  EXPECT_EQ(values[0], "\"RAD8\"");
  EXPECT_EQ(values[1], "\"2\"") << "a negative amount";
  EXPECT_EQ(values[2], "\"RE4711    \"");
  EXPECT_EQ(values[3], "\"150399\"");
  EXPECT_EQ(values[7], "\"1\"") << "a tax key other than 0";
  EXPECT_EQ(values[8], "\"12345678  \"") << "the account rebuilt from its digit runs";
  EXPECT_EQ(values[9], Right("-119.00", 12));
  // Nine tax columns follow the amount, counted from 0. Key 2 in field 125 puts the 19.00 of field
  // 117 into values[12], and the other eight stay at 0.00.
  for (int column = 0; column < 9; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(values[10 + static_cast<std::size_t>(column)], Right(column == 2 ? "19.00" : "0.00", 12));
  }
  // The second line of the record repeats the tax amount, positive although the booking itself is
  // negative.
  const std::vector<std::string> second = Khk8Values(lines[1]);
  ASSERT_EQ(second.size(), 12u);
  EXPECT_EQ(second[0], "\"RAE8\"");
  EXPECT_EQ(second[1], "\"40\"") << "characters 2 and 3 of field 120";
  EXPECT_EQ(second[4], Right("19.00", 12));
}

TEST_F(ZorbKhk8, Release2RecordsAreThreeLinesAndQuoteEverything) {
  // Field 125 selects tax key 1, whose text STEUER_FASSTS1 sets to 16, and field 190 selects
  // WAEHRUNG1.
  const ZorbRun run = RunWith("TYP = KHK8\r\nNAME1 = K8.TXT\r\nRELEASE = 2\r\nSTEUER_FASTS2 = x\r\n"
                              "STEUER_FASSTS1 = 16\r\nWAEHRUNG1 = EUR\r\n",
                              {Khk8Booking(1, "10", Group(125, "1") + Group(190, "1"))});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> lines = Khk8Lines(ReadWork("K8.TXT"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 7), "\"ADR97\"");
  EXPECT_EQ(lines[1].substr(0, 7), "\"RAD97\"");
  EXPECT_EQ(lines[2].substr(0, 7), "\"RAE97\"");
  const std::vector<std::string> values = Khk8Values(lines[1]);
  // The digit runs 123, 45 and 678 are joined with the last one zero-filled to ten digits, giving
  // 15 in all. The older format above joins them without filling.
  EXPECT_EQ(values[12], "\"123450000000678\"");
  EXPECT_EQ(values[13], "\"EUR\"");
  EXPECT_EQ(values[24], "\" 0\"") << "column 940: the number of the unconfigured key 0";
  EXPECT_EQ(values[29], "\"16\"") << "column 941: the text of key 1";

  // An address record gives a single line. It holds field 10 and nothing else, so the values
  // checked below come from defaults. Without APPEND the booking lines of the run before are gone.
  const ZorbRun address = RunWith("TYP = KHK8\r\nNAME2 = K8.TXT\r\nRELEASE = 2\r\n", {Group(10, "2") + "000"});
  ASSERT_EQ(address.exit_code, 0) << address.output;
  const std::vector<std::string> one = Khk8Lines(ReadWork("K8.TXT"));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(Khk8Values(one[0]).size(), 52u);
  EXPECT_EQ(Khk8Values(one[0])[19], "\"1\"") << "the default text of an empty entry";
}

TEST_F(ZorbKhk8, MergesTheLinesOfOneDocument) {
  const std::string d1 = Group(25, "D1");
  // The first three bookings share document D1 and both accounts, so they become one record of 10
  // + 0 + 5 = 15.00. The fourth has the same document but 8500 in field 110, which starts a new
  // record, and so does document D2.
  const ZorbRun run = RunWith("TYP = KHK8\r\nNAME3 = K8.TXT\r\n",
                              {Khk8Booking(3, "10", d1), Khk8Booking(3, "0", d1), Khk8Booking(3, "5", d1),
                               Khk8Booking(3, "7", d1 + Group(110, "8500")), Khk8Booking(3, "2", Group(25, "D2"))});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> lines = Khk8Lines(ReadWork("K8.TXT"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(Khk8Values(lines[0])[9], Right("15.00", 12));
  EXPECT_EQ(Khk8Values(lines[2])[9], Right("7.00", 12));
  EXPECT_EQ(Khk8Values(lines[4])[9], Right("2.00", 12));
}

}  // namespace
