// The profile: one INI file per key under $XDG_CONFIG_HOME/qvt, round trips of texts
// and numbers, concurrent writers that lose nothing, and a write killed at every step.
#include "platform/files/profile.h"

#include "platform/tests/profile_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"
#include "testsupport/hostile_names.h"

namespace platform {
namespace {

TEST_F(ProfileTest, KeyIsAnIniFileInTheConfigFolder) {
  Profile profile("Q.V.T.-Software");
  EXPECT_EQ(profile.FilePath(), dir_.path() + "/qvt/Q.V.T.-Software.ini");
  EXPECT_EQ(profile.GetString("Settings", "User", "none"), "none");
  ASSERT_TRUE(profile.WriteString("Settings", "User", "M\xfcller"));
  ASSERT_TRUE(profile.WriteInt("Settings", "MaxTableCache", 25));
  ASSERT_TRUE(profile.WriteString("Recent", "File1", "C:\\qvt\\daten\\x.rel"));
  EXPECT_EQ(FileText(profile.FilePath()),
            "[Settings]\nUser=M\xfcller\nMaxTableCache=25\n\n[Recent]\nFile1=C:\\qvt\\daten\\x.rel\n");
  EXPECT_EQ(profile.GetString("settings", "user", ""), "M\xfcller");
  EXPECT_EQ(profile.GetInt("Settings", "MaxTableCache", 0), 25);
  EXPECT_EQ(std::filesystem::status(dir_.path() + "/qvt").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

// A profile file that is a fifo, a device, a folder or a link to a fifo: reads give the
// defaults and writes fail at once, with nothing waiting and nothing read without end.
TEST_F(ProfileTest, AHostileProfileFileIsNeitherWaitedForNorReadWithoutEnd) {
  Profile profile("Q.V.T.-Software");
  ASSERT_TRUE(profile.WriteString("Settings", "User", "ute"));
  for (const testsupport::HostileName& name : testsupport::HostileNames()) {
    SCOPED_TRACE(name.what);
    testsupport::RemoveHostileName(profile.FilePath());
    name.plant(profile.FilePath());
    testsupport::FifoReleaseGuard guard(profile.FilePath());
    EXPECT_EQ(profile.GetString("Settings", "User", "keiner"), "keiner");
    EXPECT_EQ(ProfileSnapshot(profile).GetString("Settings", "User", "keiner"), "keiner");
    EXPECT_FALSE(profile.WriteString("Settings", "User", "max"));
    EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
  }
  testsupport::RemoveHostileName(profile.FilePath());
  EXPECT_TRUE(profile.WriteString("Settings", "User", "max"));
  EXPECT_EQ(profile.GetString("Settings", "User", "keiner"), "max");
}

TEST_F(ProfileTest, NumbersAndTextsRoundTrip) {
  Profile profile("Q.V.T.-Software");
  for (std::int32_t n : {0, -1, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(profile.WriteInt("N", "v", n));
    EXPECT_EQ(profile.GetInt("N", "v", 99), n);
  }
  for (const char* text : {"", " lead", "trail ", "\"quoted\"", "a=b;c[d]", "\x80\xff"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(profile.WriteString("T", "v", text));
    EXPECT_EQ(profile.GetString("T", "v", "default"), text);
  }
}

TEST_F(ProfileTest, IntReadsLeadingNumberElseDefault) {
  Profile profile("Q.V.T.-Software");
  struct Case {
    const char* stored;
    std::int32_t expected;
  };
  const Case cases[] = {{"42", 42}, {"+7", 7}, {"-3", -3}, {"12abc", 12}, {"abc", -1},
                        {"", -1},   {"99999999999", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(profile.WriteString("N", "v", c.stored));
    EXPECT_EQ(profile.GetInt("N", "v", -1), c.expected);
  }
}

// A start reads its values from one read of the file: they are the profile's, found in
// any letter case, with the defaults where a value, its section or the file is missing;
// a write after the read shows in the next snapshot.
TEST_F(ProfileTest, ASnapshotAnswersAsTheProfileDidWhenItWasRead) {
  Profile profile("Q.V.T.-Software");
  EXPECT_EQ(ProfileSnapshot(profile).GetString("MORV", "DocTypes", "FR,BR"), "FR,BR");
  ASSERT_TRUE(profile.WriteString("MORV", "DocTypes", "FR,MS"));
  ASSERT_TRUE(profile.WriteString("Recent File List", "File1", "/daten/BK.FR"));
  const ProfileSnapshot read(profile);
  ASSERT_TRUE(profile.WriteString("Recent File List", "File1", "/daten/NEU.FR"));
  const struct {
    const char* section;
    const char* name;
    const char* expected;
  } cases[] = {{"MORV", "DocTypes", "FR,MS"},          {"morv", "doctypes", "FR,MS"},
               {"Recent File List", "File1", "/daten/BK.FR"}, {"Recent File List", "File2", "-"},
               {"Fehlt", "DocTypes", "-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.name);
    EXPECT_EQ(read.GetString(c.section, c.name, "-"), c.expected);
  }
  EXPECT_EQ(ProfileSnapshot(profile).GetString("Recent File List", "File1", "-"), "/daten/NEU.FR");
  EXPECT_EQ(ProfileSnapshot(Profile("../escape")).GetString("MORV", "DocTypes", "-"), "-");
}

TEST_F(ProfileTest, UnstorableKeysAndValuesAreRefused) {
  EXPECT_FALSE(Profile("../escape").WriteString("S", "n", "v"));
  EXPECT_FALSE(Profile("a\\b").WriteString("S", "n", "v"));
  EXPECT_FALSE(Profile("").WriteString("S", "n", "v"));
  EXPECT_EQ(Profile("../escape").GetString("S", "n", "d"), "d");
  Profile profile("Q.V.T.-Software");
  EXPECT_FALSE(profile.WriteString("S", "n", "two\nlines"));
  EXPECT_FALSE(profile.WriteString("S", "a=b", "v"));
  EXPECT_FALSE(std::filesystem::exists(profile.FilePath()));
}

// The configuration the programs write: a write killed at any step leaves the old
// profile or the new one, and the finished write no temporary file beside it.
TEST_F(ProfileTest, AWriteKilledAtEveryStepLeavesTheOldFileOrTheNewOne) {
  Profile profile("Q.V.T.-Software");
  ASSERT_TRUE(profile.WriteString("Settings", "User", "alt"));
  const std::string old_text = FileText(profile.FilePath());
  const std::string folder = std::filesystem::path(profile.FilePath()).parent_path().string();
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = entries();
  const std::string new_text = old_text + "\n[Recent]\nFile1=C:\\qvt\\x.rel\n";
  const int steps = testsupport::ForEveryKill(
      [&] { std::ofstream(profile.FilePath(), std::ios::binary | std::ios::trunc) << old_text; },
      [&] { (void)profile.WriteString("Recent", "File1", "C:\\qvt\\x.rel"); },
      [&](int kill_at) {
        const std::string now = FileText(profile.FilePath());
        EXPECT_TRUE(now == old_text || now == new_text) << "killed at step " << kill_at;
      },
      [&] {
        EXPECT_EQ(FileText(profile.FilePath()), new_text);
        EXPECT_EQ(entries(), before);
      });
  EXPECT_GE(steps, 5) << "new file, write, sync, rename, folder sync";
}

}  // namespace
}  // namespace platform
