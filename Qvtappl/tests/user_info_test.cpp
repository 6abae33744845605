// User records of the demo installation: passwords verified from their hashes, an old
// clear password replaced by its hash at its first successful check, wrong passwords that
// change nothing, a password field too narrow for a hash, and a missing user file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Qvtappl/app/logon_failures.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/password_hash.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/table_layouts.h"
#include "platform/files/native_path.h"
#include "testsupport/child_process.h"

namespace {

namespace fs = std::filesystem;

std::string StoredPassword(const std::string& id) {
  CUserInfo users;
  EXPECT_EQ(users.Read(id), 0);
  return std::string(users.password->GetData(), strnlen(users.password->GetData(), 200));
}

// A user whose password an earlier version stored in clear.
void WriteClearUser(const char* id, const char* password) {
  QVTMask mask(0, nullptr);
  mask.Open("US", "", false);
  mask.Invalidate();
  *mask.FieldLink("usid") = id;
  *mask.FieldLink("uspasswort") = password;
  mask.Write();
}

class UserInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { demo::WriteDemoInstallation(dir_.path()); }
  void TearDown() override { ClearDBMap(); }
  testsupport::TempDir dir_;
};

TEST_F(UserInfoTest, DemoUsersAndHashedPasswords) {
  CUserInfo users;
  ASSERT_TRUE(users.IsValid());
  EXPECT_TRUE(IsPasswordHash(StoredPassword("demo")));
  EXPECT_TRUE(users.VerifyPassword("demo", "demo"));
  EXPECT_FALSE(users.VerifyPassword("demo", "Demo"));
  EXPECT_FALSE(users.VerifyPassword("niemand", "demo"));
  // A user without a password: only the empty text is his.
  EXPECT_TRUE(users.VerifyPassword("gast", ""));
  EXPECT_FALSE(users.VerifyPassword("gast", "x"));
  ASSERT_EQ(users.Read("demo"), 0);
  EXPECT_EQ(std::string(users.name->GetData()), "Demo Benutzer");
  EXPECT_EQ(std::string(users.levels->GetData()), "9999999999");
}

TEST_F(UserInfoTest, ClearPasswordBecomesHashAtItsFirstCheck) {
  WriteClearUser("alt", "geheim");
  {
    CUserInfo users;
    EXPECT_FALSE(users.VerifyPassword("alt", "falsch"));
  }
  EXPECT_EQ(StoredPassword("alt"), "geheim");  // a wrong password changes nothing
  {
    CUserInfo users;
    EXPECT_TRUE(users.VerifyPassword("alt", "geheim"));
  }
  const std::string stored = StoredPassword("alt");
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_EQ(stored.find("geheim"), std::string::npos);
  CUserInfo users;
  EXPECT_TRUE(users.VerifyPassword("alt", "geheim"));  // now from the hash
  EXPECT_EQ(StoredPassword("alt"), stored);
  EXPECT_FALSE(users.VerifyPassword("alt", stored));  // the hash is no password
}

TEST_F(UserInfoTest, SetPasswordStoresOnlyTheHash) {
  CUserInfo users;
  EXPECT_TRUE(users.SetPassword("gast", "neu-und-lang"));
  EXPECT_FALSE(users.SetPassword("niemand", "x"));
  const std::string stored = StoredPassword("gast");
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_EQ(stored.find("neu-und-lang"), std::string::npos);
  EXPECT_TRUE(users.VerifyPassword("gast", "neu-und-lang"));
  EXPECT_FALSE(users.VerifyPassword("gast", ""));
}

// Every byte of the table's files (record, index, journal) in the folder.
bool TableFilesHold(const std::string& folder, const std::string& text) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("QVT1US00.", 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(UserInfoTest, AfterTheUpgradeNoTableFileHoldsTheClearPassword) {
  WriteClearUser("alt", "Geheimnis-4711");
  const std::string folder = dir_.path() + "/Mandant0";
  ASSERT_TRUE(TableFilesHold(folder, "Geheimnis-4711"));
  testing::internal::CaptureStderr();
  {
    CUserInfo users;
    EXPECT_TRUE(users.VerifyPassword("alt", "Geheimnis-4711"));
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("als Hash gespeichert"), std::string::npos) << log;
  EXPECT_EQ(log.find("Geheimnis"), std::string::npos) << log;
  ClearDBMap();  // closes the files as a program's end does
  EXPECT_FALSE(TableFilesHold(folder, "Geheimnis-4711"));
  CUserInfo users;
  EXPECT_TRUE(users.VerifyPassword("alt", "Geheimnis-4711"));
}

// Failed tries count per user id across runs (each CUserInfo is a new look at the file):
// after three, even the right password waits, the log names the user and never a
// password, and other users are not held up. Once the wait is over the right password
// logs on and forgets the failures.
TEST_F(UserInfoTest, RepeatedFailuresMakeThatUserWaitAcrossRuns) {
  testing::internal::CaptureStderr();
  for (int i = 0; i < kFreeLogonFailures; ++i) {
    CUserInfo users;
    EXPECT_FALSE(users.VerifyPassword("demo", "falsch"));
  }
  {
    CUserInfo users;
    EXPECT_FALSE(users.VerifyPassword("demo", "demo")) << "the right password waits too";
    EXPECT_TRUE(users.VerifyPassword("gast", ""));
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("falsches Kennwort f\xC3\xBCr Benutzer \"demo\" (3. Fehlversuch"), std::string::npos) << log;
  EXPECT_NE(log.find("\"demo\" nach Fehlversuchen abgewiesen"), std::string::npos) << log;
  EXPECT_EQ(log.find("falsch\""), std::string::npos) << log;
  EXPECT_GT(LogonWaitSeconds("demo"), 0);
  EXPECT_EQ(LogonWaitSeconds("gast"), 0);
  // The wait is over: the failures date from long ago.
  std::string native;
  ASSERT_TRUE(platform::NativePath(UserTableFile(kLogonFailureExtension), &native).ok());
  const fs::path file = native;
  std::ofstream(file, std::ios::trunc) << "3 1000 demo\nkaputt\n";
  EXPECT_EQ(LogonWaitSeconds("demo"), 0);
  testing::internal::CaptureStderr();
  {
    CUserInfo users;
    EXPECT_TRUE(users.VerifyPassword("demo", "demo"));
  }
  (void)testing::internal::GetCapturedStderr();
  EXPECT_EQ(LogonWaitSeconds("demo"), 0);
  CUserInfo users;
  EXPECT_FALSE(users.VerifyPassword("demo", "falsch"));
  EXPECT_EQ(LogonWaitSeconds("demo"), 0) << "counting starts again after a success";
}

// Tries with made-up ids all count in one account of their own: however many there are,
// a locked user stays locked and keeps its line in the file, and no made-up id is written
// down. Once the shared account waits, a made-up id is refused unchecked (no hash).
TEST_F(UserInfoTest, TriesWithUnknownIdsNeverWearALockOutDown) {
  testing::internal::CaptureStderr();
  CUserInfo users;
  for (int i = 0; i < kFreeLogonFailures; ++i) EXPECT_FALSE(users.VerifyPassword("demo", "falsch"));
  for (int i = 0; i < 5000; ++i) EXPECT_FALSE(users.VerifyPassword("angreifer" + std::to_string(i), "demo"));
  EXPECT_FALSE(users.VerifyPassword("demo", "demo"));
  EXPECT_EQ(users.RefusalText().rfind("Zu viele Fehlversuche: die Anmeldung ist noch ", 0), 0u) << users.RefusalText();
  (void)testing::internal::GetCapturedStderr();
  EXPECT_GT(LogonWaitSeconds("demo"), 0);
  EXPECT_GT(LogonWaitSeconds("angreifer1", false), 0);
  std::string native;
  ASSERT_TRUE(platform::NativePath(UserTableFile(kLogonFailureExtension), &native).ok());
  std::ifstream in(native);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(file.find(" demo\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("angreifer"), std::string::npos) << file;
  // Users' own accounts are not held up by the shared one.
  EXPECT_TRUE(users.VerifyPassword("gast", ""));
}

// A file of as many users' accounts as it keeps: a further user's failure drops an
// account that may try again, never one that waits. Only one shared account is read.
TEST_F(UserInfoTest, UsersThatWaitOutlastAFullFile) {
  std::vector<LogonFailureEntry> entries;
  for (std::size_t i = 0; i + 1 < kLogonFailureEntries; ++i)
    entries.push_back({1, 1000 + static_cast<std::int64_t>(i), "frueher" + std::to_string(i)});
  entries.push_back({2, 7, ""});
  std::string native;
  ASSERT_TRUE(platform::NativePath(UserTableFile(kLogonFailureExtension), &native).ok());
  std::ofstream(native, std::ios::trunc) << LogonFailuresText(entries);
  testing::internal::CaptureStderr();
  {
    CUserInfo users;
    for (int i = 0; i < kFreeLogonFailures; ++i) EXPECT_FALSE(users.VerifyPassword("demo", "falsch"));
    EXPECT_FALSE(users.VerifyPassword("gast", "falsch"));  // one more user than the file keeps
  }
  (void)testing::internal::GetCapturedStderr();
  EXPECT_GT(LogonWaitSeconds("demo"), 0);
  std::ifstream in(native);
  const std::vector<LogonFailureEntry> kept = ParseLogonFailures(
      std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  EXPECT_EQ(kept.size(), kLogonFailureEntries + 1);
  EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const LogonFailureEntry& e) { return e.userId == "frueher0"; }), 0);
  EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const LogonFailureEntry& e) { return e.userId == "gast"; }), 1);
  EXPECT_EQ(ParseLogonFailures("3 5\n4 6\n1 2 x\n"), (std::vector<LogonFailureEntry>{{3, 5, ""}, {1, 2, "x"}}));
}

// A failure record that cannot be read or written (a folder, a fifo or a device by its
// name, a folder that may not be written): every try is refused unchecked, the right
// password too, without a hang and with a line in the log; once the record can be
// written again the right password logs on.
TEST_F(UserInfoTest, TriesThatCannotBeCountedAreRefused) {
  std::string native;
  ASSERT_TRUE(platform::NativePath(UserTableFile(kLogonFailureExtension), &native).ok());
  const fs::path file = native;
  const fs::path folder = file.parent_path();
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::function<void()> mend;
    bool rootWritesAnyway = false;
  };
  const Case cases[] = {
      {"a folder", [&] { fs::create_directory(file); }, [&] { fs::remove(file); }},
      {"a fifo", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, [&] { fs::remove(file); }},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, [&] { fs::remove(file); }},
      {"a folder that may not be written",
       [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); },
       [&] { fs::permissions(folder, fs::perms::owner_all); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rootWritesAnyway && geteuid() == 0) {
      std::printf("not tried as root: %s\n", c.what);
      continue;
    }
    fs::remove_all(file);  // what the last success wrote
    c.spoil();
    testing::internal::CaptureStderr();
    for (int i = 0; i <= kFreeLogonFailures; ++i) {
      CUserInfo users;
      EXPECT_FALSE(users.VerifyPassword("demo", "falsch"));
    }
    {
      CUserInfo users;
      EXPECT_FALSE(users.VerifyPassword("demo", "demo")) << "not counted, not checked";
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"demo\" abgewiesen"), std::string::npos) << log;
    c.mend();
    CUserInfo users;
    EXPECT_TRUE(users.VerifyPassword("demo", "demo"));
  }
}

// A stored hash is checked with the parameters written in it, within the bounds of a
// logon: one asking for 4 GiB of memory or billions of passes is refused unchecked.
TEST(PasswordHash, AStoredHashThatAsksTooMuchIsRefusedUnchecked) {
  const std::string salted = "$xOKAcfiyYFqSw6pzO5THtg$ju2xkU3NYUZ2aR+599E+c0htkrvB4tYLM4BfOrdUFIw";
  EXPECT_TRUE(PasswordMatches("$argon2id$v=19$m=8,t=1,p=1" + salted, "kennwort"));
  EXPECT_FALSE(PasswordMatches("$argon2id$v=19$m=8,t=1,p=1" + salted, "Kennwort"));
  for (const char* parameters : {"m=4194304,t=1,p=1", "m=8,t=4000000000,p=1", "m=8,t=1,p=4", "m=8,p=1"})
    EXPECT_FALSE(PasswordMatches(std::string("$argon2id$v=19$") + parameters + salted, "kennwort")) << parameters;
}

// A clear password of an earlier version in a field too narrow for the hash: the user
// logs on, the password stays as it was, and the log asks for an administrator.
TEST(UserInfoNarrowField, ClearPasswordLogsOnAndTheRefusedUpgradeIsReported) {
  testsupport::TempDir dir;
  fs::create_directories(fs::path(dir.path()) / "Formular");
  fs::create_directories(fs::path(dir.path()) / "Mandant0");
  demo::WriteTableDefinition(demo::UserTableLayout(40), dir.path() + "/Formular");
  demo::UseInstallation(dir.path());
  WriteClearUser("alt", "geheim");
  testing::internal::CaptureStderr();
  {
    CUserInfo users;
    EXPECT_TRUE(users.VerifyPassword("alt", "geheim"));
    EXPECT_FALSE(users.VerifyPassword("alt", "geheimer"));
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Administrator"), std::string::npos) << log;
  EXPECT_NE(log.find("uspasswort zu kurz (40 Zeichen"), std::string::npos) << log;
  EXPECT_EQ(log.find("geheim\""), std::string::npos) << log;
  EXPECT_EQ(StoredPassword("alt"), "geheim");
  ClearDBMap();
}

// A password field that cannot hold the hash: SetPassword fails with a clear error that
// names neither password nor hash, and the record keeps its value.
TEST(UserInfoNarrowField, SetPasswordRefusesToCutTheHash) {
  testsupport::TempDir dir;
  fs::create_directories(fs::path(dir.path()) / "Formular");
  fs::create_directories(fs::path(dir.path()) / "Mandant0");
  demo::WriteTableDefinition(demo::UserTableLayout(40), dir.path() + "/Formular");
  demo::UseInstallation(dir.path());
  WriteClearUser("alt", "geheim");
  {
    CUserInfo users;
    try {
      users.SetPassword("alt", "geheimer");
      ADD_FAILURE() << "no error";
    } catch (const QVTError& error) {
      const std::string text = error.ErrorText().GetData();
      EXPECT_NE(text.find("uspasswort zu kurz"), std::string::npos) << text;
      EXPECT_EQ(text.find("geheim"), std::string::npos);
    }
  }
  EXPECT_EQ(StoredPassword("alt"), "geheim");
  ClearDBMap();
}

// Without a user file nobody is found, and looking for one creates none.
TEST(UserInfoMissingFile, NothingFoundNothingCreated) {
  testsupport::TempDir dir;
  fs::create_directories(fs::path(dir.path()) / "Formular");
  fs::create_directories(fs::path(dir.path()) / "Mandant0");
  demo::WriteTableDefinition(demo::UserTableLayout(), dir.path() + "/Formular");
  demo::UseInstallation(dir.path());
  CUserInfo users;
  EXPECT_FALSE(users.IsValid());
  EXPECT_EQ(users.Read("demo"), 1);
  EXPECT_FALSE(users.VerifyPassword("demo", "demo"));
  EXPECT_FALSE(users.SetPassword("demo", "demo"));
  users.Write();
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "Mandant0" / "QVT1US00.REL"));
  ClearDBMap();
}

}  // namespace
