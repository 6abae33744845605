// Applying a user's record: the nine settings (a missing optional field keeps its
// value), identity and rights cut to their buffers, the personal program globals, the
// message to the main window; an unknown user changes nothing; a user table without
// "uslevel" gives no rights; the machine's cache capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "Qvt/qvt_app.h"
#include "Qvt/tests/shell_fixture.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtdb/data_layer.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/table_layouts.h"

namespace {


// Cuts the trailing spaces, so that a padded field compares equal to its plain text; a field of
// spaces alone gives an empty text.
std::string GlobalText(int index) {
  std::string text = ProgramGlobals::GetText(index);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(ApplyUserRecord, SettingsIdentityAndGlobals) {
  shelltest::ProfileScope profile;
  shelltest::ShellInstallation installation(shelltest::TableMode::kLocal);
  shelltest::ScriptedServices services;
  CQVTApp app;
  app.SetServices(&services);
  ASSERT_TRUE(app.SelectMandant("0"));
  // A marker: the unknown user "nie" must leave it standing, which shows that a failed call does
  // not touch the rights of the user before.
  SetExportedText(g_levelgroup, "x");
  const UserSettings before = app.Settings();
  EXPECT_NE(app.ApplyUserRecord("nie"), 0);
  EXPECT_EQ(shelltest::BufferText(g_levelgroup), "x");
  EXPECT_EQ(services.barsApplied, 0);

  ASSERT_EQ(app.ApplyUserRecord("ute"), 0);
  EXPECT_EQ(app.Settings().statusBar, 0);
  EXPECT_EQ(app.Settings().saveSettings, 1);
  EXPECT_EQ(app.Settings().preview, 0);  // empty field: 0
  // The status bar was on before, so the 0 above can only come from the record and not from a
  // default.
  EXPECT_NE(before.statusBar, 0);
  EXPECT_EQ(shelltest::BufferText(g_UserName), "Ute Anders");
  EXPECT_EQ(shelltest::BufferText(g_UserNr), "7");
  EXPECT_EQ(shelltest::BufferText(g_levelgroup), "1234567890");
  EXPECT_EQ(shelltest::BufferText(UserID), "ute");
  EXPECT_EQ(GlobalText(ProgramGlobals::kSachbearb), "Ute Sachbearb");
  // Still 0 after the failed call and 1 now: the main window is told once, and only for a user who
  // was found.
  EXPECT_EQ(services.barsApplied, 1);
}

// A user table of an older design: no "uslevel", no "ushomedir", no "usstatusbar".
TEST(ApplyUserRecord, TableWithoutLevelsGivesNoRights) {
  shelltest::ProfileScope profile;
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/Formular");
  std::filesystem::create_directories(dir.path() + "/Mandant0");
  shelltest::WriteFile(dir.path() + "/Mandant0/MANDANT.TXT", "Alt\r\n");
  demo::TableLayout layout = demo::UserTableLayout();
  std::erase_if(layout.columns, [](const demo::Column& column) {
    return std::string(column.symbol) == "uslevel" || std::string(column.symbol) == "ushomedir" ||
           std::string(column.symbol) == "usstatusbar";
  });
  // With 50 characters the table holds the whole 42-character name, so any cut happens on the way
  // into g_UserName and not when the record is written.
  for (demo::Column& column : layout.columns)
    if (std::string(column.symbol) == "usname") column.length = 50;  // wider than g_UserName
  demo::WriteTableDefinition(layout, dir.path() + "/Formular");
  demo::UseInstallation(dir.path());
  {
    // The block ends the mask's life before ApplyUserRecord looks for the record it wrote.
    QVTMask mask(0, nullptr);
    mask.Open("US", "", false);
    mask.Invalidate();
    *mask.FieldLink("usid") = "alt";
    *mask.FieldLink("usname") = "Alter Benutzer mit einem sehr langen Namen";
    mask.Write();
  }
  {
    // The lock is held only for this assignment and is released with the block, before
    // ApplyUserRecord runs.
    auto lock = ProgramGlobals::Lock();
    ProgramGlobals::GetDBField(ProgramGlobals::kHomeDir).Assign("bleibt");
  }
  CQVTApp app;
  // Values that no default would give: the 7 must survive because its column is missing, while the
  // full rights set next must not.
  app.Settings().statusBar = 7;
  SetExportedText(g_levelgroup, "9999999999");
  ASSERT_EQ(app.ApplyUserRecord("alt"), 0);
  // Rights are the exception to keeping old values: without the column they are replaced, or the
  // new user would inherit the "9999999999" of the one before.
  EXPECT_EQ(shelltest::BufferText(g_levelgroup), kNoRights);
  // The first 31 of the name's 42 characters.
  EXPECT_EQ(shelltest::BufferText(g_UserName), "Alter Benutzer mit einem sehr l");
  EXPECT_EQ(app.Settings().statusBar, 7);
  EXPECT_EQ(GlobalText(ProgramGlobals::kHomeDir), "bleibt");
  ClearDBMap();
}

TEST(ApplyMachineSettings, CapacityFromTheProfileClamped) {
  shelltest::ProfileScope profile;
  CQVTApp app;
  // A known start value, different from the 12 and the 100 expected later, so each step shows
  // whether the capacity was kept, taken over or clamped.
  SetTableCache(25);
  app.ApplyMachineSettings();
  EXPECT_EQ(GetTableCache(), 25);  // no value: the current capacity
  ASSERT_TRUE(app.Profile().WriteInt(kSectionMachine, "MaxTableCache", 12));
  app.ApplyMachineSettings();
  EXPECT_EQ(GetTableCache(), 12);
  ASSERT_TRUE(app.Profile().WriteInt(kSectionMachine, "MaxTableCache", 100000));
  app.ApplyMachineSettings();
  // 100000 is cut to the upper limit of 100 and not ignored, as otherwise the 12 would still
  // stand.
  EXPECT_EQ(GetTableCache(), 100);
  // The capacity is set through free functions and does not end with app, so the test leaves 25
  // behind for those that follow.
  SetTableCache(25);
}

}  // namespace
