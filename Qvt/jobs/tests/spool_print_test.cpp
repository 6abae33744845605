// The raw print of a spool file: the bytes arrive unchanged in 4096-byte writes on the
// printer of the control file, the default printer serves a short extension, and the
// deletion rules after a full send, a cancel, a short write and a "no" to the question.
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
  EXPECT_TRUE(std::filesystem::exists(installation_.Folder() + "/Mandant0/FORM.SP2"));
}

}  // namespace
}  // namespace jobtest
