// The settings sheet driven as the user meets it, under offscreen Qt, on the demo
// installation: the printer page from "DEFPRINT.CFG" and a fake printer backend, the range
// check of the table cache, and what OK and cancel store.
#include "Qvt/dialogs/settings_sheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <filesystem>
#include <set>
#include <string>

#include "Qvt/dialogs/printer_assignment.h"
#include "Qvt/dialogs/settings_pages.h"
#include "Qvt/dialogs/tests/dialog_fixture.h"
#include "Qvt/qvt_app.h"
#include "Qvt/tests/shell_fixture.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/data_layer.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/table_layouts.h"
#include "Qvtappl/ui/tests/ui_test_support.h"
#include "platform/window/testing/gui_app.h"

namespace {

const platform::Profile kSheetProfile(kProfileKey);

class SettingsSheetTest : public ::testing::Test {
 protected:
  SettingsSheetTest() {
    printers.printers = {{"Laser", "usb://HP/LaserJet", 0}, {"\\\\SRV\\HP5", "ipp://srv/printers/HP5", 0}};
    app.SetServices(&services);
    EXPECT_TRUE(app.SelectMandant("0"));
    EXPECT_EQ(app.ApplyUserRecord("ute"), 0);
    services.barsApplied = 0;
  }

  void WritePrinterFile(const std::string& text) {
    shelltest::WriteFile(installation.Folder() + "/DEFPRINT.CFG", text);
  }

  template <typename T>
  T* Find(const SettingsSheet& sheet, const char* name) {
    T* widget = sheet.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  shelltest::ProfileScope profile;
  shelltest::ShellInstallation installation{shelltest::TableMode::kLocal};
  uitest::TestFrame frame;
  dialogtest::FakePrinters printers;
  shelltest::ScriptedServices services;
  CQVTApp app;
};

TEST_F(SettingsSheetTest, PrinterPageAssignsAndOkStoresEverything) {
  WritePrinterFile("RECHNUNG,HP5\r\nLISTE\r\n,NIEMAND\r\n");
  ASSERT_TRUE(app.SaveRememberedUser());
  SetTableCache(10);
  auto sheet = SettingsSheet::Create(app);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("Einstellungen für Ute Anders"));
  sheet->show();
  EXPECT_EQ(sheet->Tabs()->tabText(0), "Benutzer");
  EXPECT_FALSE(sheet->WasShown(1));
  qvtwin::testing::SaveScreenshot(*sheet, "settings_benutzer");

  sheet->ShowPage(1);
  auto* logical = Find<QListWidget>(*sheet, "logical");
  auto* devices = Find<QListWidget>(*sheet, "devices");
  ASSERT_TRUE(logical && devices);
  EXPECT_TRUE(logical->isVisible()) << "controls made after the sheet was shown are shown";
  ASSERT_EQ(logical->count(), 2);
  EXPECT_EQ(logical->item(0)->text(), "RECHNUNG (HP5)");
  EXPECT_EQ(logical->item(1)->text(), "LISTE");
  EXPECT_EQ(devices->item(1)->text(), "\\\\SRV\\HP5 an ipp://srv/printers/HP5");
  EXPECT_EQ(devices->currentRow(), 1);
  auto* paused = Find<QCheckBox>(*sheet, "status1");
  auto* jam = Find<QCheckBox>(*sheet, "status8");
  ASSERT_TRUE(paused && jam);
  EXPECT_TRUE(paused->isChecked());
  jam->click();
  qvtwin::testing::SaveScreenshot(*sheet, "settings_drucker");
  devices->setCurrentRow(0);  // RECHNUNG now prints on "Laser"
  EXPECT_TRUE(paused->isChecked());
  EXPECT_FALSE(jam->isChecked());
  logical->setCurrentRow(1);
  EXPECT_EQ(devices->currentRow(), -1);
  EXPECT_FALSE(paused->isChecked());

  sheet->ShowPage(2);
  auto* tables = Find<QLineEdit>(*sheet, "tables");
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->text(), "10");
  tables->setText("101");
  qvtwin::testing::SaveScreenshot(*sheet, "settings_system");
  sheet->accept();
  EXPECT_TRUE(sheet->isVisible()) << "a cache of 101 keeps the sheet open";
  ASSERT_EQ(frame.messages.size(), 1u);
  EXPECT_EQ(frame.messages[0].second, IntegerRangeMessage(0, 100));
  EXPECT_FALSE(kSheetProfile.GetString(kPrinterSection, "RECHNUNG", "").size());

  tables->setText("20");
  sheet->ShowPage(0);
  Find<QCheckBox>(*sheet, "ussavesettings")->click();
  Find<QCheckBox>(*sheet, "usstatusbar")->click();
  sheet->accept();
  EXPECT_EQ(sheet->result(), QDialog::Accepted);

  EXPECT_EQ(kSheetProfile.GetString(kPrinterSection, "RECHNUNG", ""), "Laser");
  EXPECT_EQ(kSheetProfile.GetString(kPrinterSection, "LISTE", "fehlt"), "fehlt");
  EXPECT_EQ(kSheetProfile.GetInt(kPrinterSection, "\\\\SRV\\HP5CS", 0), 9);
  EXPECT_EQ(kSheetProfile.GetInt(kPrinterSection, "LaserCS", 0), 1);
  EXPECT_EQ(kSheetProfile.GetInt(kSectionMachine, "MaxTableCache", 0), 20);
  EXPECT_EQ(GetTableCache(), 20);
  EXPECT_EQ(app.ReadRememberedUser(), "") << "switching automatic logon off forgets the user";
  EXPECT_EQ(app.Settings().saveSettings, 0);
  EXPECT_EQ(app.Settings().statusBar, 1);
  EXPECT_GE(services.barsApplied, 1);

  // The record holds the new values: applying it again gives them.
  app.Settings().statusBar = 0;
  ASSERT_EQ(app.ApplyUserRecord("ute"), 0);
  EXPECT_EQ(app.Settings().statusBar, 1);
  EXPECT_EQ(app.Settings().saveSettings, 0);
}

TEST_F(SettingsSheetTest, MissingFileIsReportedOnceAndCancelStoresNothing) {
  std::filesystem::remove(installation.Folder() + "/DEFPRINT.CFG");  // the demo ships one
  const UserSettings before = app.Settings();
  auto sheet = SettingsSheet::Create(app);
  ASSERT_TRUE(sheet);
  sheet->show();
  sheet->ShowPage(1);
  sheet->ShowPage(0);
  sheet->ShowPage(1);
  ASSERT_EQ(frame.messages.size(), 1u);
  EXPECT_EQ(frame.messages[0].second, kLogicalPrinterFileError);
  Find<QListWidget>(*sheet, "devices")->setCurrentRow(0);
  Find<QCheckBox>(*sheet, "usstatusbar")->click();
  sheet->reject();
  EXPECT_EQ(kSheetProfile.GetInt(kPrinterSection, "LaserCS", -1), -1);
  EXPECT_EQ(app.Settings().statusBar, before.statusBar);
  EXPECT_EQ(services.barsApplied, 0);
}

TEST_F(SettingsSheetTest, PrinterPageNeverShownWritesNothing) {
  WritePrinterFile("RECHNUNG,HP5\r\n");
  auto sheet = SettingsSheet::Create(app);
  ASSERT_TRUE(sheet);
  sheet->show();
  sheet->accept();
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_EQ(kSheetProfile.GetInt(kPrinterSection, "LaserCS", -1), -1);
  EXPECT_TRUE(frame.messages.empty());
}

// "Ansicht" changes a switch for the running program only; the page shows it as in force.
// The demo as shipped: its printer page reads the logical printer file without complaint.
TEST_F(SettingsSheetTest, TheUserPageShowsTheSwitchesInForce) {
  app.Settings().preview = 0;
  app.Settings().showHits = 1;
  auto sheet = SettingsSheet::Create(app);
  ASSERT_TRUE(sheet);
  sheet->show();
  EXPECT_FALSE(Find<QCheckBox>(*sheet, "uspreview")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(*sheet, "usshowhits")->isChecked());
  sheet->ShowPage(1);
  EXPECT_TRUE(frame.messages.empty()) << frame.messages.front().second;
  sheet->reject();
}

TEST_F(SettingsSheetTest, UnknownUserShowsNoSheet) {
  CQVTApp stranger;
  EXPECT_EQ(SettingsSheet::Create(stranger), nullptr);
}

}  // namespace

namespace {

// A user table of an older design ends with "usconfirmexit": the other switches start from
// the program's values and live only there.
TEST(SettingsSheetOldTable, OnlyTheTwoOldFieldsAreStored) {
  shelltest::ProfileScope profile;
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/Formular");
  std::filesystem::create_directories(dir.path() + "/Mandant0");
  shelltest::WriteFile(dir.path() + "/Mandant0/MANDANT.TXT", "Alt\r\n");
  demo::TableLayout layout = demo::UserTableLayout();
  const std::set<std::string> newer = {"usstatusbar", "ustoolbar",      "usshowhits",
                                       "usviewnavi",  "usnavifix",      "ussavesettings",
                                       "usconfirmspooldelete"};
  std::erase_if(layout.columns,
                [&](const demo::Column& column) { return newer.count(column.symbol) != 0; });
  demo::WriteTableDefinition(layout, dir.path() + "/Formular");
  demo::UseInstallation(dir.path());
  {
    QVTMask mask(0, nullptr);
    mask.Open("US", "", false);
    mask.Invalidate();
    *mask.FieldLink("usid") = "alt";
    *mask.FieldLink("usname") = "Alter Benutzer";
    *mask.FieldLink("uspreview") = "0";
    *mask.FieldLink("usconfirmexit") = "1";
    mask.Write();
  }
  uitest::TestFrame frame;
  dialogtest::FakePrinters printers;
  CQVTApp app;
  ASSERT_EQ(app.ApplyUserRecord("alt"), 0);
  app.Settings().toolBar = 0;
  auto sheet = SettingsSheet::Create(app);
  ASSERT_TRUE(sheet);
  sheet->show();
  auto* preview = sheet->findChild<QCheckBox*>("uspreview");
  auto* toolBar = sheet->findChild<QCheckBox*>("ustoolbar");
  ASSERT_TRUE(preview && toolBar);
  EXPECT_FALSE(preview->isChecked());
  EXPECT_FALSE(toolBar->isChecked()) << "a switch without field starts from the program";
  preview->click();
  toolBar->click();
  sheet->accept();
  EXPECT_EQ(app.Settings().preview, 1);
  EXPECT_EQ(app.Settings().toolBar, 1);

  app.Settings().preview = 0;
  app.Settings().toolBar = 0;
  ASSERT_EQ(app.ApplyUserRecord("alt"), 0);
  EXPECT_EQ(app.Settings().preview, 1) << "stored in the record";
  EXPECT_EQ(app.Settings().toolBar, 0) << "the record has no field for it";
  ClearDBMap();
}

}  // namespace
