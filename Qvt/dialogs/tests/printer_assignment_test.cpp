#include "Qvt/dialogs/printer_assignment.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Qvt/tests/shell_fixture.h"
#include "Qvtappl/ui/tests/ui_test_support.h"
#include "testsupport/child_process.h"

namespace {

const platform::Profile kProfile("Q.V.T.-Software");

std::vector<PrinterDevice> TwoPrinters() {
  return {{"Laser", "usb://HP/LaserJet", 0}, {"\\\\SRV\\HP5", "ipp://srv/printers/HP5", 0}};
}

TEST(LogicalPrinterFile, LinesGiveNamesAndDefaultDevices) {
  const auto printers = ParseLogicalPrinters("RECHNUNG,HP5\r\nLISTE\r\n,NIEMAND\r\nETIKETT,A,B\n\r\n");
  ASSERT_EQ(printers.size(), 3u);
  EXPECT_EQ(printers[0].name, "RECHNUNG");
  EXPECT_EQ(printers[0].defaultDevice, "HP5");
  EXPECT_EQ(LogicalPrinterLine(printers[0]), "RECHNUNG (HP5)");
  EXPECT_EQ(printers[1].defaultDevice, "");
  EXPECT_EQ(LogicalPrinterLine(printers[1]), "LISTE");
  EXPECT_EQ(printers[2].name, "ETIKETT");
  EXPECT_EQ(printers[2].defaultDevice, "A,B");
}

TEST(LogicalPrinterFile, IsReadFromTheMainFolderNotTheCurrentOne) {
  testsupport::TempDir main;
  uitest::MainFolder folder(main.path() + "/");
  EXPECT_FALSE(ReadLogicalPrinters().complete);
  {
    std::ofstream(main.path() + "/DEFPRINT.CFG", std::ios::binary) << "RECHNUNG,HP5\r\n";
  }
  const LogicalPrinterTable table = ReadLogicalPrinters();
  EXPECT_TRUE(table.complete);
  ASSERT_EQ(table.printers.size(), 1u);
  EXPECT_EQ(table.printers[0].name, "RECHNUNG");
}

TEST(PrinterAssignmentTest, DefaultDeviceMatchesNetworkPrinterByBaseName) {
  shelltest::ProfileScope profile;
  PrinterAssignment page;
  page.Load({ParseLogicalPrinters("RECHNUNG,HP5\r\nLISTE\r\nLAGER,hp5\r\n"), true}, TwoPrinters(),
            kProfile, "");
  EXPECT_EQ(page.AssignmentOf(0), 1);
  EXPECT_EQ(page.AssignmentOf(1), -1);
  EXPECT_EQ(page.AssignmentOf(2), -1) << "the comparison keeps letter case";
  EXPECT_EQ(page.CurrentLogical(), 0);
  EXPECT_EQ(page.CurrentMask(), kDefaultStatusMask);
  EXPECT_EQ(page.DeviceLines()[1], "\\\\SRV\\HP5 an ipp://srv/printers/HP5");
  EXPECT_EQ(ResolveLogicalPrinter("RECHNUNG", {page.Logical(), true}, page.Devices(), kProfile),
            "\\\\SRV\\HP5");
}

TEST(PrinterAssignmentTest, ProfileAssignmentWinsAndUnknownDeviceLeavesUnassigned) {
  shelltest::ProfileScope profile;
  ASSERT_TRUE(kProfile.WriteString(kPrinterSection, "RECHNUNG", "Laser"));
  ASSERT_TRUE(kProfile.WriteString(kPrinterSection, "LISTE", "Verschwunden"));
  PrinterAssignment page;
  page.Load({ParseLogicalPrinters("RECHNUNG,HP5\r\nLISTE,Laser\r\n"), true}, TwoPrinters(), kProfile,
            "LISTE");
  EXPECT_EQ(page.AssignmentOf(0), 0);
  EXPECT_EQ(page.AssignmentOf(1), -1);
  EXPECT_EQ(page.CurrentLogical(), 1);
  EXPECT_EQ(page.CurrentMask(), 0);
  ASSERT_TRUE(page.Store(kProfile));
  EXPECT_EQ(kProfile.GetString(kPrinterSection, "LISTE", ""), "Verschwunden")
      << "an unchanged assignment is kept until the user assigns another device";
}

TEST(PrinterAssignmentTest, OkWritesNewDeviceAndMasks) {
  shelltest::ProfileScope profile;
  ASSERT_TRUE(kProfile.WriteString(kPrinterSection, "RECHNUNG", "Laser"));
  PrinterAssignment page;
  page.Load({ParseLogicalPrinters("RECHNUNG\r\n"), true}, TwoPrinters(), kProfile, "");
  page.SelectDevice(1);
  page.SetCurrentMask(kPrinterPaused | kPrinterPaperJam);
  ASSERT_TRUE(page.Store(kProfile));
  EXPECT_EQ(kProfile.GetString(kPrinterSection, "RECHNUNG", ""), "\\\\SRV\\HP5");
  EXPECT_EQ(kProfile.GetInt(kPrinterSection, "\\\\SRV\\HP5CS", 0), 9);
  EXPECT_EQ(kProfile.GetInt(kPrinterSection, "LaserCS", 0), 1);
}

TEST(PrinterAssignmentTest, NoLogicalPrinterIgnoresSelections) {
  shelltest::ProfileScope profile;
  PrinterAssignment page;
  page.Load({{}, false}, TwoPrinters(), kProfile, "X");
  EXPECT_EQ(page.CurrentLogical(), -1);
  page.SelectDevice(0);
  page.SetCurrentMask(187);
  EXPECT_EQ(page.CurrentMask(), 0);
  EXPECT_EQ(page.MaskOf(0), 1);
}

struct StatusCase {
  int state;
  const char* reasons;
  std::uint32_t status;
};

TEST(PrintSystemStatus, StateReasonsGiveStatusBits) {
  const StatusCase cases[] = {
      {3, "none", 0},
      {5, "paused", kPrinterPaused},
      {4, "media-jam-error,media-empty-error", kPrinterPaperJam | kPrinterPaperOut},
      {3, "toner-low-warning, media-low-report", 0},
      {3, "offline-report", kPrinterOffline},
      {3, "spool-area-full", kPrinterOutOfMemory},
      {3, "something-odd-error", kPrinterError},
      {3, "door-open-error,cups-missing-filter-warning", kPrinterUserIntervention},
  };
  for (const StatusCase& c : cases) {
    EXPECT_EQ(StatusFromPrintSystem(c.state, c.reasons), c.status) << c.reasons;
  }
}

TEST(PrintSystemStatus, DeviceAddressLosesUserAndPassword) {
  EXPECT_EQ(WithoutCredentials("ipp://hans:geheim@srv:631/printers/HP5"), "ipp://srv:631/printers/HP5");
  EXPECT_EQ(WithoutCredentials("smb://u:p@WG/srv/HP5"), "smb://WG/srv/HP5");
  EXPECT_EQ(WithoutCredentials("usb://HP/LaserJet?serial=1"), "usb://HP/LaserJet?serial=1");
  EXPECT_EQ(WithoutCredentials("socket://10.0.0.5"), "socket://10.0.0.5");
  EXPECT_EQ(WithoutCredentials("file:/dev/null"), "file:/dev/null");
}

}  // namespace
