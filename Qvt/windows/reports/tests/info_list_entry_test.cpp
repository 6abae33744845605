// The info list's entry in the application list of the demo installation: the screen
// mask entry's group, the list's own entry's group and level, entries the user may not
// see, and the level that allows changing the layout.
#include <gtest/gtest.h>

#include "Qvt/reports/tests/run_fixture.h"
#include "Qvt/windows/reports/info_list_entry.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/program_globals.h"
#include "examples/demo_installation/table_layouts.h"

namespace {

void Register(int job, const char* program, int subJob, int group, int level) {
  AppRecordLink link;
  CString name = "Eintrag";
  link.Register(job, "bk", program, subJob, name, "", "", group, level);
}

class InfoListEntryTest : public runtest::RunTest {
 protected:
  void SetUp() override {
    // The application list, before the tables are served.
    demo::WriteTableDefinition(demo::ApplicationListLayout(), inst.Folder());
    runtest::RunTest::SetUp();
    SetExportedText(g_levelgroup, "9999999999");
  }
  void TearDown() override {
    SetExportedText(g_levelgroup, "");
    runtest::RunTest::TearDown();
  }
};

TEST_P(InfoListEntryTest, TheListsOwnEntryOverridesTheMasksGroupAndGivesTheLevel) {
  EXPECT_EQ(FindInfoListEntry("bk").level, 0);  // no entries: group and level 0
  EXPECT_EQ(FindInfoListEntry("bk").group, 0);

  Register(1, "bk.ms", 1, 3, 0);
  Register(9, "bk.br", 62, 5, 7);  // another sub-job: not the list's
  InfoListEntry entry = FindInfoListEntry("bk");
  EXPECT_EQ(entry.group, 3);
  EXPECT_EQ(entry.level, 0);
  EXPECT_TRUE(FormatAllowed(1, entry));
  EXPECT_FALSE(FormatAllowed(0, entry));

  Register(9, "bk.br", 61, 4, 5);
  entry = FindInfoListEntry("bk");
  EXPECT_EQ(entry.group, 4);
  EXPECT_EQ(entry.level, 5);
  EXPECT_FALSE(FormatAllowed(5, entry));  // at the entry's level: no Format button
  EXPECT_TRUE(FormatAllowed(6, entry));

  // An entry hidden from the user (group 4 below level 5) counts as missing.
  SetExportedText(g_levelgroup, "0000100000");
  entry = FindInfoListEntry("bk");
  EXPECT_EQ(entry.group, 3);
  EXPECT_EQ(entry.level, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, InfoListEntryTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
