// The savings-bank disk through the built zorb: the DTAUS records A, C and E with their
// totals, the accompanying sheet printed to a printer port that the port map sends to a
// file, the disk number counted up, and the failures of the sheet after a complete
// payment file.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "accounting_converter/tests/zorb_process_fixture.h"

namespace {

namespace fs = std::filesystem;
using zorbtest::Group;
using zorbtest::Left;
using zorbtest::ZorbRun;

class ZorbSpk : public zorbtest::ZorbProcess {
 protected:
  void SetUp() override {
    environment_.push_back({"QVT_PRINTER_PORTS", "LPT2=/dev/null;LPT1=" + work_.File("sheet.txt")});
    WriteSheetFiles();
  }
  void WriteSheetFiles() {
    WriteWork("SPK.NUM", "41\r\n");
    WriteWork("SPK.FRM",
              "Begleitzettel f\xFCr $I\r\nDatum: $B und mehr\r\nNummer $C, $D Posten\r\nSumme$E\r\nDatei $A\r\n");
  }
};

const std::string kSpkConfig =
    "TYP = SPK\r\nNAME1 = DTAUS0.TXT\r\nPATH = .\r\nPROTPRINTER = LPT1\r\nSPK_KENNZEICHEN = gk\r\n"
    "SPK_BLZ = 37050198\r\nSPK_KUNDE = Stadtwerke\r\nSPK_KONTO = 4711\r\nSPK_DATENTRAEGER = Diskette 1\r\n";

std::string SpkBooking(const std::string& amount) {
  return Group(10, "1") + Group(15, "0") + Group(305, "20050550") + Group(310, "1234567890") + Group(115, amount) +
         Group(205, "M\xFCller") + Group(100, "Rechnung 7") + "000";
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  return text;
}

TEST_F(ZorbSpk, RecordsTotalsAndSheet) {
  struct ReleaseCase {
    int release;
    std::size_t amount_at;  // of the amount in a C record
    std::string dm, euro;   // the E record's sums
  };
  const ReleaseCase cases[] = {
      {0, 50, "0000000003575", "0000000000000"},
      {1, 79, "0000000000000", "0000000003575"},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(c.release);
    WriteWork("SPK.NUM", "41\r\n");
    const ZorbRun run = RunWith(kSpkConfig + "RELEASE = " + std::to_string(c.release) + "\r\n",
                                {SpkBooking("10.00"), SpkBooking("20.5"), SpkBooking("5.25")});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string disk = ReadWork("DTAUS0.TXT");
    ASSERT_EQ(disk.size(), 128u + 3 * 256 + 128);
    const std::string today = TodayText();
    EXPECT_EQ(disk.substr(0, 56), "0128AGK37050198" "00000000" + Left("STADTWERKE", 27) + today.substr(0, 2) +
                                      today.substr(3, 2) + today.substr(8, 2));
    const char* const amounts[] = {"00000001000", "00000002050", "00000000525"};
    for (int i = 0; i < 3; ++i) {
      const std::string record = disk.substr(128 + 256 * static_cast<std::size_t>(i), 256);
      EXPECT_EQ(record.substr(0, 31), "0245 00000000" "20050550" "1234567890");
      EXPECT_EQ(record.substr(c.amount_at, 11), amounts[i]);
      EXPECT_NE(record.find("M\xFCLLER"), std::string::npos) << "a-z in upper case";
    }
    const std::string trailer = disk.substr(128 + 3 * 256);
    EXPECT_EQ(trailer, "0128E     0000003" + c.dm + "00000003703703670" + "00000000060151650" + c.euro +
                           std::string(51, ' '));
    EXPECT_EQ(ReadWork("SPK.NUM"), "42\r\n");
    EXPECT_EQ(ReadWork("sheet.txt"), "Begleitzettel f\xFCr DISKETTE 1\r\nDatum: " + today +
                                         "\r\nNummer 42\r\nSumme           35.75\r\nDatei DTAUS0.TXT\r\n")
        << "a placeholder takes the rest of its line";
  }
}

TEST_F(ZorbSpk, SheetFailuresComeAfterACompletePaymentFile) {
  struct FailureCase {
    const char* name;
    std::string config;
    const char* remove;  // a file of the work folder taken away first
    std::string text;
  };
  const FailureCase cases[] = {
      {"no disk number", kSpkConfig, "SPK.NUM", "Keine Diskettennummer"},
      {"no template", kSpkConfig, "SPK.FRM", "Kein Begleitzettelformular"},
      {"unmapped port", kSpkConfig + "PROTPRINTER = lpt3:\r\n", "",
       "Drucker nicht ansprechbar: LPT3: ist in QVT_PRINTER_PORTS keinem Drucker zugeordnet"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSheetFiles();
    if (*c.remove != '\0') fs::remove(work_.File(c.remove));
    const ZorbRun run = RunWith(c.config, {SpkBooking("1")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "zorb: " + c.text + "\n");
    EXPECT_EQ(ReadWork("DTAUS0.TXT").size(), 128u + 256 + 128) << "the payment file is complete";
  }
  EXPECT_FALSE(fs::exists(work_.File("LPT3:")));
  EXPECT_FALSE(fs::exists(work_.File("LPT1")));
  EXPECT_EQ(ReadWork("SPK.NUM"), "41\r\n") << "a printer that cannot be opened leaves the number";
}

TEST_F(ZorbSpk, OtherPrinterNamesAreFilesThroughThePathFunction) {
  const ZorbRun run =
      RunWith(kSpkConfig + "PROTPRINTER = begleit.txt\r\nOEMCHARSET = 1\r\n", {SpkBooking("1")});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(ReadWork("DTAUS0.TXT").find("M\x9ALLER"), std::string::npos) << "the OEM umlaut in upper case";
  EXPECT_EQ(ReadWork("BEGLEIT.TXT").substr(0, 13), "Begleitzettel");
  EXPECT_FALSE(fs::exists(work_.File("SPK.NUM.$TN"))) << "the new number replaced the old one by a rename";
}

}  // namespace
