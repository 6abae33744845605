// The configuration the runtime program reads at start-up: "QVTCONF" keys in any letter
// case with a blank or "=", quoted values, the swapped relative paths, the later of two
// cache lines, clamped numbers, a missing file, the files taken from the main folder
// only, and the "[RUNTIME]" section of "VERSION.MPJ" into the program globals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Qvt/qvt_app.h"
#include "Qvt/runtime_config.h"
#include "Qvt/tests/shell_fixture.h"
#include "Qvtappl/app/app_file_cache.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtdb/qvt_paths.h"
#include "testsupport/child_process.h"

namespace {

using shelltest::WriteFile;

std::string PathText(qvtdb::InstallPath which) {
  switch (which) {
    case qvtdb::InstallPath::kRelForm:
      return std::string(QVTRelFormPath().View());
    case qvtdb::InstallPath::kRelData:
      return std::string(QVTRelDataPath().View());
    default:
      return std::string(QVTRelMainPath().View());
  }
}

// The process-wide values the configuration sets, back at known values for each test.
class RuntimeConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto which : {qvtdb::InstallPath::kRelMain, qvtdb::InstallPath::kRelData, qvtdb::InstallPath::kRelForm})
      qvtdb::SetInstallPath(which, SString("vorher\\"));
    SetTableCache(25);
    AppFileCache::SetCache(0);
    maxcachepos = 1000;
    SetCopyBuchen(0);
    SetMaxFinfoPages(4);
  }
  void TearDown() override {
    SetTableCache(25);
    AppFileCache::SetCache(0);
    maxcachepos = 1000;
  }
  std::string Config(const std::string& text) {
    const std::string path = dir_.File("QVTCONF");
    WriteFile(path, text);
    return path;
  }
  bool ReadBoth(const std::string& text) {
    const std::string path = Config(text);
    const bool database = ReadDatabaseConfig(path.c_str());
    const bool runtime = ReadRuntimeConfig(path.c_str());
    EXPECT_EQ(database, runtime);
    return database && runtime;
  }
  testsupport::TempDir dir_;
};

TEST_F(RuntimeConfigTest, KeyNeedsBlankOrEqualsAndMatchesInAnyCase) {
  struct Case {
    const char* line;
    int capacity;
  };
  const Case cases[] = {
      {"maxtablecache=20", 20},
      {"MAXTABLECACHE 20", 20},
      {"MaxTableCache\t= 20", 25},   // a tab is no separator after the key
      {"MAXTABLECACHE20", 25},       // the digits follow the key directly
      {" MAXTABLECACHE 20", 25},     // the key must open the line
      {"MAXTABLECACHE 7000", 100},   // clamped
      {"MAXTABLECACHE -3", 0},
      {"MAXTABLECACHE zwanzig", 0},  // no digits: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetTableCache(25);
    EXPECT_TRUE(ReadBoth(std::string(c.line) + "\r\n"));
    EXPECT_EQ(GetTableCache(), c.capacity);
  }
}

TEST_F(RuntimeConfigTest, RelativePathsAreSwappedAsInEveryInstallation) {
  ASSERT_TRUE(ReadBoth("RELDATAPATH daten\r\n"));
  EXPECT_EQ(PathText(qvtdb::InstallPath::kRelForm), "DATEN\\");
  EXPECT_EQ(PathText(qvtdb::InstallPath::kRelData), "vorher\\");
  ASSERT_TRUE(ReadBoth("relformpath=formular\\\r\nRELMAINPATH 'haupt ordner=1'\r\n"));
  EXPECT_EQ(PathText(qvtdb::InstallPath::kRelData), "FORMULAR\\");
  EXPECT_EQ(PathText(qvtdb::InstallPath::kRelForm), "DATEN\\");
  // Single quotes keep blanks and "=", in upper case.
  EXPECT_EQ(PathText(qvtdb::InstallPath::kRelMain), "HAUPT ORDNER=1\\");
  ASSERT_TRUE(ReadBoth("RELMAINPATH \"mit blank\r\n"));  // no closing quote: the rest
  EXPECT_EQ(PathText(qvtdb::InstallPath::kRelMain), "MIT BLANK\\");
}

TEST_F(RuntimeConfigTest, EffectsOfTheOtherKeys) {
  ASSERT_TRUE(ReadBoth(
      "* Kommentar\r\nAPCACHE 1\r\nAACACHE 0\r\nPRINTER=LPT1\r\nSETCOPYBUCHEN 1\r\nMAXCACHEPOS 50\r\n"
      "MAXFINFOPAGES 1\r\nUNBEKANNT 5\r\n\r\nMAXCACHE 9"));
  EXPECT_EQ(AppFileCache::IsOn(), 0);  // the later line wins
  EXPECT_EQ(GetCopyBuchen(), 1);
  EXPECT_EQ(maxcachepos, 50);
  EXPECT_EQ(MaxFinfoPages(), 2);  // below 2 counts as 2
  ASSERT_TRUE(ReadBoth("AACACHE 1\r\nMAXCACHEPOS 99999999\r\nMAXFINFOPAGES 7\r\n"));
  EXPECT_EQ(AppFileCache::IsOn(), 1);
  EXPECT_EQ(maxcachepos, kMaxCachePosLimit);
  EXPECT_EQ(MaxFinfoPages(), 7);
}

TEST_F(RuntimeConfigTest, MissingFileChangesNothing) {
  EXPECT_FALSE(ReadDatabaseConfig(dir_.File("QVTCONF").c_str()));
  EXPECT_FALSE(ReadRuntimeConfig(dir_.File("QVTCONF").c_str()));
  EXPECT_EQ(GetTableCache(), 25);
  EXPECT_EQ(PathText(qvtdb::InstallPath::kRelForm), "vorher\\");
}

// The application object reads both files from the main folder, even when the thread's
// current folder holds others.
TEST_F(RuntimeConfigTest, ReadFromTheMainFolderOnly) {
  shelltest::ProfileScope profile;
  testsupport::TempDir elsewhere;
  WriteFile(elsewhere.File("QVTCONF"), "MAXTABLECACHE 3\r\n");
  WriteFile(elsewhere.File("VERSION.MPJ"), "[RUNTIME]\r\n__temp = falsch\r\n");
  WriteFile(dir_.File("QVTCONF"), "MAXTABLECACHE 11\r\n");
  WriteFile(dir_.File("VERSION.MPJ"), "[PROJEKT]\r\nx=1\r\n[RUNTIME]\r\n__temp = richtig\r\n__posmax = 12\r\n");
  qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, SString((dir_.path() + "/").c_str()));
  DirScope current(elsewhere.path().c_str());
  ASSERT_TRUE(current.pushed());
  CQVTApp app;
  app.ReadConfiguration();
  EXPECT_EQ(GetTableCache(), 11);
  EXPECT_EQ(std::string(ProgramGlobals::GetText(ProgramGlobals::kTemp)).substr(0, 7), "richtig");
  EXPECT_EQ(ProgramGlobals::GetText(ProgramGlobals::kPosMax).find("12") != std::string::npos, true);
}

TEST(ProjectVariables, RuntimeSectionReachesTheNextBracketOrTheEnd) {
  struct Case {
    const char* text;
    const char* section;
  };
  const Case cases[] = {
      {"[A]\r\nx=1\r\n[RUNTIME]\r\n__temp=1\r\n__posmax=2\r\n", "\r\n__temp=1\r\n__posmax=2\r\n"},
      {"[RUNTIME]\r\n__temp=1\r\n[B]\r\ny=2\r\n", "\r\n__temp=1\r\n"},
      {"[runtime]\r\n__temp=1\r\n", ""},  // the header is case-sensitive
      {"kein Abschnitt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProjectRuntimeSection(c.text), c.section);
  }
}

// A missing file and one without the section change nothing and show nothing; a line
// that names no global is shown, and the lines before it stay applied.
TEST(ProjectVariables, ErrorsOfLinesAreShownMissingFilesAreNot) {
  testsupport::TempDir dir;
  shelltest::RecordedErrors errors;
  ReadProjectVariables(dir.File("VERSION.MPJ").c_str());
  WriteFile(dir.File("VERSION.MPJ"), "[PROJEKT]\r\n__temp = nein\r\n");
  ReadProjectVariables(dir.File("VERSION.MPJ").c_str());
  EXPECT_TRUE(errors.texts.empty());
  WriteFile(dir.File("VERSION.MPJ"), "[RUNTIME]\r\n__temp = zuerst\r\n__gibtsnicht = 1\r\n");
  ReadProjectVariables(dir.File("VERSION.MPJ").c_str());
  ASSERT_EQ(errors.texts.size(), 1u);
  EXPECT_NE(errors.texts[0].find("__gibtsnicht"), std::string::npos);
  EXPECT_EQ(std::string(ProgramGlobals::GetText(ProgramGlobals::kTemp)).substr(0, 6), "zuerst");
}

}  // namespace
