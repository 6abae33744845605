// The GENERIC writer through the built zorb: lines from the field list and the markers
// of the configuration, compact values, summing, the file header, and the refusals of a
// bad list or type.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounting_converter/tests/zorb_process_fixture.h"

namespace {

namespace fs = std::filesystem;
using zorbtest::Group;
using zorbtest::ZorbRun;

class ZorbGeneric : public zorbtest::ZorbProcess {};

std::string GenericBooking(const std::string& amount, const std::string& group = "4000", int summing = 0) {
  // Lines are merged by fields 120 and 110. 110 is fixed here, so the group parameter, written to
  // 120, decides which bookings are summed together.
  return Group(10, "1") + Group(15, std::to_string(summing)) + Group(100, "4711") + Group(115, amount) +
         Group(120, group) + Group(110, "8400") + "000";
}

std::string GenericConfig(const std::string& more, const std::string& second_type = "2") {
  // Separators are given as decimal character codes: 59 is a semicolon, 13 10 is CR LF. A list
  // entry holds width, type and field number, and its trailing comma supplies the fourth part,
  // which is empty. The added settings start on the fifth line of the configuration, which is why
  // the error texts below name Zeile 5.
  return "TYP = GENERIC\r\nNAME1 = GEN.TXT\r\nGENERICFIELDSEP = 59\r\nGENERICRECSEP = 13 10\r\n" + more +
         "FIELDSA\r\n10,0,100,\r\n8," + second_type + ",115,\r\nEND\r\n";
}

TEST_F(ZorbGeneric, LinesFromFieldListAndMarkers) {
  // Type 2 gives two decimals. 66 is 2 + 64 and fills with zeros, 258 is 2 + 256 and writes a
  // decimal comma. The marker codes 62, 35, 40 and 41 are ">", "#", "(" and ")": one opens the
  // record, one closes it, and the brackets enclose each number. The header text comes out in
  // capitals.
  const struct {
    const char* name;
    std::string more;
    std::string second_type;
    std::string expected;
  } cases[] = {
      {"padded", "", "2", "      4711;   12.50\r\n"},
      {"compact", "GENERICCOMPACTFIELDS = 1\r\n", "2", "4711;12.50\r\n"},
      {"decimal comma", "", "258", "      4711;   12,50\r\n"},
      {"zero-filled with sign", "", "66", "      4711;00012.50\r\n"},
      {"markers and header",
       "GENERICRECHEAD = 62\r\nGENERICFIELDLAST = 35\r\nGENERICFIELDSTARTNUM = 40\r\nGENERICFIELDENDNUM = 41\r\n"
       "GENERICFILEHEADER = Kopf\r\n",
       "2", "KOPF\r\n>(      4711);(   12.50)#\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ZorbRun run = RunWith(GenericConfig(c.more, c.second_type), {GenericBooking("12.5")});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(ReadWork("GEN.TXT"), c.expected);
  }
}

TEST_F(ZorbGeneric, SumsGroupsAndSkipsZeroSums) {
  // Group 4000 gives 10 + 20 = 30.00. Group 4100 gives 5 - 5 = 0, which GENERICSKIPZERO leaves
  // out. Group 4200 is still pending when the input ends and must be written then.
  const ZorbRun run = RunWith(GenericConfig("GENERICCOMPACTFIELDS = 1\r\nGENERICSKIPZERO = 1\r\n"),
                              {GenericBooking("10", "4000", 1), GenericBooking("20", "4000", 1),
                               GenericBooking("5", "4100", 1), GenericBooking("-5", "4100", 1),
                               GenericBooking("7", "4200", 1)});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadWork("GEN.TXT"), "4711;30.00\r\n4711;7.00\r\n");
  // This run doesn't set GENERICCOMPACTFIELDS, so its padded line can be told from the compact
  // ones that APPEND keeps.
  const ZorbRun appended = RunWith(GenericConfig("APPEND = 1\r\n"), {GenericBooking("1")});
  ASSERT_EQ(appended.exit_code, 0) << appended.output;
  EXPECT_EQ(ReadWork("GEN.TXT"), "4711;30.00\r\n4711;7.00\r\n      4711;    1.00\r\n");
}

TEST_F(ZorbGeneric, BadListsAndTypesStopTheRun) {
  const struct {
    const char* name;
    std::string config;
    std::string text;
  } cases[] = {
      {"type 17", GenericConfig("", "17"), "Fehler in Typenkonvertierung"},
      {"three parts", "TYP = GENERIC\r\nNAME1 = GEN.TXT\r\nFIELDSA\r\n10,0,100\r\nEND\r\n",
       "Fehler in CONFIG - Zeile 4: Feldeintrag mit weniger als vier Teilen"},
      {"too many codes", GenericConfig("GENERICRECHEAD = " + std::string(81 * 3, ' ') + "\r\n"), ""},
      {"bad code", GenericConfig("GENERICRECSEP = 13 1000\r\n"),
       "Fehler in CONFIG - Zeile 5: Zeichencode ung\xC3\xBC" "ltig: 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ZorbRun run = RunWith(c.config, {GenericBooking("1")});
    // An empty text marks the one case that must succeed: 243 blanks are longer than the limit of
    // 80 but hold no code.
    if (c.text.empty()) {
      EXPECT_EQ(run.exit_code, 0) << "blanks are no codes";
      continue;
    }
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "zorb: " + c.text + "\n");
  }
  std::string many = "GENERICRECHEAD =";
  // 81 codes, one more than the 80 allowed.
  for (int i = 0; i < 81; ++i) many += " 1";
  const ZorbRun run = RunWith(GenericConfig(many + "\r\n"), {GenericBooking("1")});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "zorb: Fehler in CONFIG - Zeile 5: mehr als 80 Zeichencodes\n");
}

}  // namespace
