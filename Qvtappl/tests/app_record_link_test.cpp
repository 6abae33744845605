// The application list over a small table "AA", on local files and through a table
// server: lists by job (the 151-159 rule, sub-job 0) and by application, the user's
// levels, reads of one entry for use (rights checked there too), registration, a missing
// or damaged definition, and the cache with its key and its change counter.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Qvtappl/app/app_file_cache.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/program/fatal_error.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/tests/mask_fixture.h"
#include "examples/demo_installation/table_layouts.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using masktest::TableMode;

struct ListEntry {
  int job;
  const char* app;
  const char* program;
  int subJob;
  const char* name;
  int group;
  int level;
};

// In this order into the table, so records of equal keys follow each other so.
const ListEntry kListEntries[] = {
    {1, "KD", "", 1, "Kunden", 0, 0},
    {1, "KD", "", 155, "Kundenliste", 0, 0},
    {1, "LI", "", 155, "Liste allein", 0, 0},
    {1, "XA", "", 150, "Nie 150", 0, 0},
    {1, "XB", "", 160, "Nie 160", 0, 0},
    {1, "CHEF", "", 1, "Chef", 1, 5},
    {1, "BAD", "", 1, "Gruppe 12", 12, 0},
    {0, "KD", "", 1, "Job 0", 0, 0},
    {11, "KD", "", 1, "Job 11", 0, 0},
    {2, "KD", "prog", 3, "Kd Programm", 0, 0},
};

void RegisterListEntry(const ListEntry& entry) {
  AppRecordLink link;
  CString name = entry.name;
  link.Register(entry.job, entry.app, entry.program, entry.subJob, name, "", "", entry.group, entry.level);
}

std::vector<std::string> EntryNames(const AppRecordList& list) {
  std::vector<std::string> names;
  for (const AppRecord& entry : list) names.push_back(entry.name);
  return names;
}

// Another program writes the table: registers one entry in the installation of args[0].
QVT_TEST_CHILD(register_aa_entry) {
  masktest::UsePaths(args.at(0));
  AppRecordLink link;
  CString name = "Von aussen";
  link.Register(1, "NEU", "", 1, name, "", "", 0, 0);
  return 0;
}

class AppRecordLinkTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override {
    masktest::UsePaths(dir_.path());
    demo::WriteTableDefinition(demo::ApplicationListLayout(), dir_.path());
    session_ = std::make_unique<masktest::TableModeSession>(GetParam(), dir_.path());
    for (const ListEntry& entry : kListEntries) RegisterListEntry(entry);
    SetExportedText(g_levelgroup, "9999999999");
    AppFileCache::SetCache(0);
    AppFileCache::Clear();
  }
  void TearDown() override {
    AppFileCache::SetCache(0);
    AppFileCache::Clear();
    session_.reset();
    SetExportedText(g_levelgroup, "");
  }

  std::vector<std::string> ByJob(int job, int subJob) {
    AppRecordList list;
    ReadAppRecordListByJob(list, job, subJob);
    return EntryNames(list);
  }
  std::vector<std::string> ByApp(const char* app) {
    AppRecordList list;
    AppRecordLink link;
    link.ListByApp(list, app);
    return EntryNames(list);
  }

  testsupport::TempDir dir_;
  std::unique_ptr<masktest::TableModeSession> session_;
  FatalErrorCatcher fatal_;
};

TEST_P(AppRecordLinkTest, ListsByJobAndApplicationForTheUsersLevels) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* levels;
    int job;
    int subJob;
    Names expected;
  };
  const Case cases[] = {
      // Sub-job 155 of KD follows its sub-job 1 and is left out; LI's 155 alone is listed;
      // 150 and 160 never; group 12 has no level and hides its entry.
      {"9999999999", 1, 1, {"Chef", "Kunden", "Liste allein"}},
      {"0000000000", 1, 1, {"Kunden", "Liste allein"}},
      {"0500000000", 1, 1, {"Chef", "Kunden", "Liste allein"}},
      {"9999999999", 1, 0, {"Chef", "Kunden", "Kundenliste", "Liste allein", "Nie 150", "Nie 160"}},
      {"9999999999", 2, 3, {"Kd Programm"}},
      {"9999999999", 3, 0, {}},
      {"", 1, 1, {}},  // nobody logged on: no level in any group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.levels) + " job " + std::to_string(c.job) + "/" + std::to_string(c.subJob));
    SetExportedText(g_levelgroup, c.levels);
    EXPECT_EQ(ByJob(c.job, c.subJob), c.expected);
  }
  SetExportedText(g_levelgroup, "9999999999");
  // Any letter case finds KD; jobs 0 and 11 are not reported.
  EXPECT_EQ(ByApp("kd"), (Names{"Kunden", "Kundenliste", "Kd Programm"}));
  EXPECT_EQ(ByApp("chef"), Names{"Chef"});
  SetExportedText(g_levelgroup, "0000000000");
  EXPECT_EQ(ByApp("CHEF"), Names{});
}

TEST_P(AppRecordLinkTest, ListsAppendToWhatTheListHolds) {
  AppRecordList list;
  AppRecord earlier;
  earlier.appName = "LI";
  earlier.name = "schon da";
  list.push_back(earlier);
  ReadAppRecordListByJob(list, 1, 1);
  // LI's sub-job 155 is not taken: the list already holds an entry of LI.
  EXPECT_EQ(EntryNames(list), (std::vector<std::string>{"schon da", "Chef", "Kunden"}));
  const AppRecord& kunden = list[2];
  EXPECT_EQ(kunden.job, 1);
  EXPECT_EQ(kunden.appName, "KD");
  EXPECT_EQ(kunden.SubJob(), 1);
  EXPECT_EQ(kunden.fileName, "KD.DB");
  EXPECT_EQ(kunden.commandId, 0);
}

TEST_P(AppRecordLinkTest, ReadForUseChecksTheEntryAndTheUsersRights) {
  AppRecordLink link;
  AppRecord chef;
  chef.job = 1;
  chef.appName = "CHEF";
  chef.subJob = 1;
  EXPECT_TRUE(link.ReadForUse(chef));
  EXPECT_EQ(chef.name, "Chef");
  EXPECT_EQ(chef.group, " 1");
  EXPECT_EQ(chef.level, 5);
  EXPECT_EQ(chef.fileName, "CHEF.DB");

  // Hidden from a user without the level, and an entry outside 0-9 from everybody.
  SetExportedText(g_levelgroup, "0400000000");
  AppRecord hidden;
  hidden.job = 1;
  hidden.appName = "CHEF";
  hidden.subJob = 1;
  const AppRecord before = hidden;
  EXPECT_FALSE(link.ReadForUse(hidden));
  EXPECT_EQ(hidden, before);
  AppRecord bad = before;
  bad.appName = "BAD";
  EXPECT_FALSE(link.ReadForUse(bad));
}

TEST_P(AppRecordLinkTest, RegisterKeepsWhatItIsNotGiven) {
  AppRecordLink link;
  CString name;  // empty: the stored name comes back and stays
  EXPECT_TRUE(link.Register(1, "CHEF", "", 1, name, "neu", "", 0, 0));
  EXPECT_EQ(name, "Chef");
  CString other = "Anders";
  EXPECT_FALSE(link.Register(1, "NEU", "", 1, other, "", "", 0, 0));
  AppRecord chef{1, "CHEF", 1};
  ASSERT_TRUE(link.ReadForUse(chef));
  EXPECT_EQ(chef.name, "Chef");
  EXPECT_EQ(chef.form, "neu");
  EXPECT_EQ(chef.group, " 1");
  EXPECT_EQ(chef.level, 5);
  AppRecord fresh{1, "NEU", 1};
  ASSERT_TRUE(link.ReadForUse(fresh));
  EXPECT_EQ(fresh.name, "Anders");
  EXPECT_EQ(fresh.group, "");
  EXPECT_EQ(fresh.level, 0);
}

TEST_P(AppRecordLinkTest, CacheKeepsReadsPerLevelsUntilTheTableChanges) {
  AppFileCache::SetCache(1);
  const std::uint64_t reads = AppFileCache::TableReads();
  const std::vector<std::string> first = ByJob(1, 1);
  EXPECT_EQ(ByJob(1, 1), first);
  EXPECT_EQ(AppFileCache::TableReads(), reads + 1);

  // Other rights never get what was filtered for these.
  SetExportedText(g_levelgroup, "0000000000");
  EXPECT_EQ(ByJob(1, 1), (std::vector<std::string>{"Kunden", "Liste allein"}));
  EXPECT_EQ(AppFileCache::TableReads(), reads + 2);
  SetExportedText(g_levelgroup, "9999999999");

  // Another program writes the table: the next read sees its entry.
  platform::ProcessOptions options;
  auto child = platform::ChildProcess::Start(testsupport::ChildArgv("register_aa_entry", {dir_.path()}), options);
  ASSERT_TRUE(child.has_value());
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  ASSERT_EQ(child->ExitCode(), 0);
  EXPECT_EQ(ByJob(1, 1), (std::vector<std::string>{"Chef", "Kunden", "Liste allein", "Von aussen"}));
  EXPECT_EQ(AppFileCache::TableReads(), reads + 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, AppRecordLinkTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         masktest::TableModeName);

// Without a definition of "AA" nothing is listed, read or registered, and nothing shown;
// a definition that cannot be read ends the program.
TEST(AppRecordLinkDefinition, MissingListsNothingDamagedIsFatal) {
  testsupport::TempDir dir;
  masktest::UsePaths(dir.path());
  FatalErrorCatcher fatal;
  masktest::TestMaskUi ui;
  ScriptedMessageBoxes boxes;
  SetExportedText(g_levelgroup, "9999999999");
  {
    AppRecordLink link;
    EXPECT_FALSE(link.IsValid());
    AppRecordList list;
    link.ListByJob(list, 1, 1);
    link.ListByApp(list, "KD");
    EXPECT_TRUE(list.empty());
    CString name = "x";
    EXPECT_FALSE(link.Register(1, "KD", "", 1, name, "", "", 0, 0));
    AppRecord entry{1, "KD", 1};
    EXPECT_FALSE(link.ReadForUse(entry));
  }
  EXPECT_TRUE(ReadApplicationChoices().empty());
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_TRUE(boxes.shown().empty());

  std::ofstream(dir.File("AA.DB"), std::ios::binary) << "kein Tabellenformat";
  EXPECT_THROW(AppRecordLink(), FatalErrorRaised);
  SetExportedText(g_levelgroup, "");
}

}  // namespace
