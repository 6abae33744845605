// The raw print of a spool file: the bytes arrive unchanged in 4096-byte writes on the
// printer of the control file, the default printer serves a short extension, and the
// deletion rules after a full send, a cancel, a short write and a "no" to the question;
// a print that does not happen is shown to the user.
#include <gtest/gtest.h>

#include <filesystem>

#include "Qvt/jobs/tests/job_fixture.h"
#include "Qvt/jobs/cups_printing.h"
#include "Qvt/dialogs/printer_backend.h"

namespace jobtest {
namespace {

using shelltest::WriteFile;

class SpoolPrintTest : public JobTest {
 protected:
  // 10,000 bytes of every value: two full blocks and a short one.
  static std::string SpoolBytes() {
    std::string bytes(10000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
    return bytes;
  }
  std::string UserFile(const char* name) const { return UserFolder() + "/" + name; }
};

TEST_F(SpoolPrintTest, BytesArriveOnTheControlFilesPrinterAndTheFileGoes) {
  WriteFile(UserFile("FORM.SP3"), SpoolBytes());
  WriteFile(UserFile("FORM.CT3"), "Laser\r\nzweite Zeile\r\n");
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP3"), printers_, printUi_), SpoolPrintResult::kPrinted);
  ASSERT_EQ(printers_.documents.size(), 1U);
  const auto& document = printers_.documents[0];
  EXPECT_EQ(document.printer, "Laser");
  EXPECT_EQ(document.name, "Kunden");
  EXPECT_EQ(document.bytes, SpoolBytes());
  EXPECT_EQ(document.writes, (std::vector<std::size_t>{4096, 4096, 1808}));
  EXPECT_TRUE(document.finished);
  EXPECT_EQ(printUi_.total, 10000);
  EXPECT_EQ(printUi_.positions, (std::vector<std::int64_t>{4096, 8192, 10000}));
  EXPECT_EQ(printUi_.checks, std::vector<std::string>{"Laser 0"});
  EXPECT_FALSE(printUi_.open);
  EXPECT_FALSE(std::filesystem::exists(UserFile("FORM.SP3")));
  EXPECT_TRUE(std::filesystem::exists(UserFile("FORM.CT3")));

  // Through the dispatch: a short extension has no control file, the default printer.
  WriteFile(UserFile("LISTE.SP"), "abc");
  EXPECT_EQ(jobs_.RunJob(Entry(2, 8, "LISTE.SP")), 1);
  ASSERT_EQ(printers_.documents.size(), 2U);
  EXPECT_EQ(printers_.documents[1].printer, "Standard");
  EXPECT_EQ(printers_.documents[1].bytes, "abc");
}

// One job of a form spool container: magic, device, title, payload length, payload.
std::string ContainerJob(const std::string& device, const std::string& title, const std::string& payload) {
  std::string job("QVTSPJ1", 8);
  const auto u16 = [&](std::size_t v) { job += static_cast<char>(v & 0xFF); job += static_cast<char>(v >> 8); };
  u16(device.size());
  job += device;
  u16(title.size());
  job += title;
  for (int i = 0; i < 8; ++i) job += static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> (8 * i)) & 0xFF);
  return job + payload;
}

TEST_F(SpoolPrintTest, EachJobOfAFormSpoolGoesToItsOwnPrinter) {
  const std::string first = SpoolBytes().substr(0, 5000);
  WriteFile(UserFile("FORM.SP2"), ContainerJob("Laser", "Rechnung", first) + ContainerJob("Standard", "Lieferschein", "%PDF"));
  WriteFile(UserFile("FORM.CT2"), "Standard\r\n");
  ASSERT_TRUE(app_.Profile().WriteInt("Drucker", "LaserCS", 9));
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP2"), printers_, printUi_), SpoolPrintResult::kPrinted);
  ASSERT_EQ(printers_.documents.size(), 2U);
  EXPECT_EQ(printers_.documents[0].printer, "Laser");
  EXPECT_EQ(printers_.documents[0].name, "Rechnung");
  EXPECT_EQ(printers_.documents[0].bytes, first);
  EXPECT_EQ(printers_.documents[0].writes, (std::vector<std::size_t>{4096, 904}));
  EXPECT_EQ(printers_.documents[1].printer, "Standard");
  EXPECT_EQ(printers_.documents[1].bytes, "%PDF");
  EXPECT_TRUE(printers_.documents[1].finished);
  EXPECT_EQ(printUi_.checks, (std::vector<std::string>{"Laser 9", "Standard 0"}));
  EXPECT_EQ(printUi_.total, 5004);
  EXPECT_FALSE(std::filesystem::exists(UserFile("FORM.SP2")));

  // A job for a printer that is not there, or a damaged container: nothing is sent.
  WriteFile(UserFile("FORM.SP2"), ContainerJob("Laser", "A", "x") + ContainerJob("Fehlt", "B", "y"));
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP2"), printers_, printUi_), SpoolPrintResult::kNoPrinter);
  WriteFile(UserFile("FORM.SP2"), ContainerJob("Laser", "A", "x").substr(0, 20));
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP2"), printers_, printUi_), SpoolPrintResult::kNoSpoolFile);
  EXPECT_EQ(printers_.documents.size(), 2U);
  EXPECT_TRUE(std::filesystem::exists(UserFile("FORM.SP2")));
}

TEST_F(SpoolPrintTest, TheFileStaysAfterCancelShortWriteOrNo) {
  const std::string spool = UserFile("FORM.SP1");
  WriteFile(spool, SpoolBytes());
  printUi_.cancelAt = 4096;
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP1"), printers_, printUi_), SpoolPrintResult::kCancelled);
  EXPECT_TRUE(printers_.documents.back().cancelled);
  EXPECT_EQ(printers_.documents.back().bytes.size(), 4096U);
  EXPECT_TRUE(std::filesystem::exists(spool));

  printUi_.cancelAt = 0;
  printers_.takeLimit = 100;
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP1"), printers_, printUi_), SpoolPrintResult::kFailed);
  EXPECT_TRUE(printers_.documents.back().cancelled);
  EXPECT_TRUE(std::filesystem::exists(spool));

  printers_.takeLimit = 0;
  app_.Settings().confirmSpoolDelete = 1;
  ScriptedMessageBoxes answers({kIdNo, kIdYes});
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP1"), printers_, printUi_), SpoolPrintResult::kPrinted);
  EXPECT_TRUE(std::filesystem::exists(spool));
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP1"), printers_, printUi_), SpoolPrintResult::kPrinted);
  EXPECT_FALSE(std::filesystem::exists(spool));
  ASSERT_EQ(answers.shown().size(), 2U);
  EXPECT_EQ(answers.shown()[0].text, "Ausgabedatei l\xF6schen");
  EXPECT_EQ(answers.shown()[0].style, kMbYesNo | kMbIconExclamation);
}

TEST_F(SpoolPrintTest, NothingPrintsWithoutFilePrinterOrPassedCheck) {
  WriteFile(UserFile("FORM.SP2"), "x");
  WriteFile(UserFile("FORM.CT2"), "Verschwunden\r\n");
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP2"), printers_, printUi_), SpoolPrintResult::kNoPrinter);
  WriteFile(UserFile("FORM.CT2"), "Laser\r\n");
  printUi_.stateOk = false;
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "FORM.SP2"), printers_, printUi_), SpoolPrintResult::kStateRefused);
  printUi_.stateOk = true;
  // Only a plain name in the user's folder is printed (and deleted).
  WriteFile(installation_.Folder() + "/Mandant0/FORM.SP2", "y");
  for (const char* name : {"..\\FORM.SP2", "../FORM.SP2", "FEHLT.SP2"})
    EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, name), printers_, printUi_), SpoolPrintResult::kNoSpoolFile) << name;
  services_.defaultPrinter.clear();
  WriteFile(UserFile("OHNE"), "z");
  EXPECT_EQ(PrintSpoolFileRaw(app_, Entry(2, 8, "OHNE"), printers_, printUi_), SpoolPrintResult::kNoPrinter);
  EXPECT_TRUE(printers_.documents.empty());
  EXPECT_TRUE(errors_.texts.empty());

  // Through the dispatch the user is told why nothing was printed.
  EXPECT_EQ(jobs_.RunJob(Entry(2, 8, "OHNE")), 1);
  EXPECT_EQ(jobs_.RunJob(Entry(2, 8, "FEHLT.SP2")), 1);
  WriteFile(UserFile("OHNE"), "zz");
  printers_.takeLimit = 1;
  services_.defaultPrinter = "Standard";
  EXPECT_EQ(jobs_.RunJob(Entry(2, 8, "OHNE")), 1);
  EXPECT_EQ(errors_.texts, (std::vector<std::string>{"Kunden - Drucker nicht gefunden",
                                                     "Druckdatei FEHLT.SP2 kann nicht gelesen werden",
                                                     "Kunden - Fehler beim Drucken"}));
  EXPECT_TRUE(std::filesystem::exists(installation_.Folder() + "/Mandant0/FORM.SP2"));
}

}  // namespace
}  // namespace jobtest
