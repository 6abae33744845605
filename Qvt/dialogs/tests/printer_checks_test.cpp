// The printer checks of any thread: which status bits the check bits select, the status
// check through its window seam, and the device of a logical printer.
#include "Qvt/dialogs/printer_checks.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Qvt/dialogs/logical_printers.h"
#include "Qvt/dialogs/tests/dialog_fixture.h"
#include "Qvt/tests/shell_fixture.h"
#include "Qvtappl/ui/tests/ui_test_support.h"
#include "Qvtcom/store/qvterror.h"
#include "testsupport/child_process.h"

namespace printer_checks_test {
namespace {

const platform::Profile kProfile("Q.V.T.-Software");

TEST(PrinterCheckMaskTest, TheCheckBitsSelectTheProblems) {
  const struct { int bits; std::uint32_t status; std::uint32_t problems; } cases[] = {
      {0, 0xFFFFFFFF, 0},                                          // never looked at
      {1, kPrinterPaused | kPrinterPaperOut, kPrinterPaused},
      {8, kPrinterUserIntervention, kPrinterUserIntervention},   // the jam bit adds intervention
      {8, kPrinterPaperJam | kPrinterOutputBinFull | kPrinterPaperProblem,
       kPrinterPaperJam | kPrinterOutputBinFull | kPrinterPaperProblem},
      {2, 0x400000, 0x400000},                                     // door open with the error bit
      {1, 0x400000, 0},                                            // ... not with the pause bit
      {2, kPrinterTonerEmpty | kPrinterOutOfMemory | 0x800000 | kPrinterPaused,
       kPrinterTonerEmpty | kPrinterOutOfMemory | 0x800000},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckedPrinterStatus(c.status, c.bits), c.problems) << c.bits;
}

class ScriptedStateUi final : public PrinterStateUi {
 public:
  bool WaitForPrinter(const std::string& printer, std::uint32_t problems,
                      const std::function<std::uint32_t()>& recheck) override {
    shown.push_back(printer + ":" + std::to_string(problems));
    if (fixWhileShown) fixWhileShown();
    for (int i = 0; i < 3; ++i) {
      if (recheck() == 0) return true;
    }
    return false;  // "Abbrechen"
  }
  std::vector<std::string> shown;
  std::function<void()> fixWhileShown;
};

TEST(PrinterStateCheckTest, ShowsOnlyAProblemAndThrowsItsTextOnCancel) {
  dialogtest::FakePrinters printers;
  printers.printers = {{"HP5", "", kPrinterPaused | kPrinterPaperOut}, {"Laser", "", 0}};
  ScriptedStateUi ui;
  CheckPrinterState("Laser", 0xFF, ui);
  CheckPrinterState("HP5", 0, ui);
  CheckPrinterState("Fehlt", 0xFF, ui);  // unknown: printing reports its own failure
  EXPECT_TRUE(ui.shown.empty());
  try {
    CheckPrinterState("HP5", 0x11, ui);
    ADD_FAILURE() << "no error";
  } catch (const QVTError& e) {
    EXPECT_STREQ(e.what(), "Drucker ist angehalten\r\nPapierende auf Drucker\r\n");
  }
  EXPECT_EQ(ui.shown, std::vector<std::string>{"HP5:17"});
  // The problem goes while the window is shown: the check returns.
  ui.fixWhileShown = [&] { printers.printers[0].status = 0; };
  CheckPrinterState("HP5", 1, ui);
  EXPECT_EQ(ui.shown.size(), 2u);
}

class ScriptedLogicalUi final : public LogicalPrinterUi {
 public:
  void ShowNoDevice(const std::string& message) override { messages.push_back(message); }
  bool AssignDevice(const std::string& name) override {
    asked.push_back(name);
    if (assign.empty()) return false;
    (void)kProfile.WriteString(kPrinterSection, name, assign);
    return true;
  }
  std::vector<std::string> messages, asked;
  std::string assign;
};

TEST(ResolveLogicalPrinterTest, SettingsThenDefprintThenTheUser) {
  shelltest::ProfileScope profile;
  testsupport::TempDir main;
  uitest::MainFolder folder(main.path() + "/");
  {
    std::ofstream(main.path() + "/DEFPRINT.CFG", std::ios::binary)
        << "LANG," << std::string(1100, 'X') << "\r\nRECHNUNG,\\\\SRV\\HP5\r\nLISTE,Laser\r\nLAGER,Fehlt\r\n";
  }
  dialogtest::FakePrinters printers;
  printers.printers = {{"Laser", "", 0}, {"HP5", "", 0}};
  ScriptedLogicalUi ui;
  EXPECT_EQ(ResolveLogicalPrinterAsking("RECHNUNG", kProfile, ui), "HP5");
  EXPECT_EQ(ResolveLogicalPrinterAsking("LISTE", kProfile, ui), "Laser");
  // A device no printer matches stays as written: the setup then fails with its message.
  EXPECT_EQ(ResolveLogicalPrinterAsking("LAGER", kProfile, ui), "Fehlt");
  EXPECT_TRUE(ui.messages.empty());
  // The settings win over the file.
  ASSERT_TRUE(kProfile.WriteString(kPrinterSection, "LISTE", "HP5"));
  EXPECT_EQ(ResolveLogicalPrinterAsking("LISTE", kProfile, ui), "HP5");
  // Names differ in case: none found, the user is asked once and may assign one.
  EXPECT_EQ(ResolveLogicalPrinterAsking("rechnung", kProfile, ui), "");
  EXPECT_EQ(ui.messages, std::vector<std::string>{
                             "Dem logischen Drucker rechnung ist kein Ger\xE4t zugewiesen.\r\n"
                             "Bitte weisen Sie ein Ger\xE4t zu"});
  ui.assign = "Laser";
  EXPECT_EQ(ResolveLogicalPrinterAsking("rechnung", kProfile, ui), "Laser");
  EXPECT_EQ(ui.asked, (std::vector<std::string>{"rechnung", "rechnung"}));
  // The overlong line is skipped whole, never cut into a name.
  ui.assign.clear();
  EXPECT_EQ(ResolveLogicalPrinterAsking("LANG", kProfile, ui), "");
  EXPECT_EQ(ParseLogicalPrinters("LANG," + std::string(1100, 'X') + "\r\nA,B\r\n").size(), 1u);
}

}  // namespace
}  // namespace printer_checks_test
