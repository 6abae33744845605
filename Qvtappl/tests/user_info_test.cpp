// User records of the demo installation: passwords verified from their hashes, an old
// clear password replaced by its hash at its first successful check, wrong passwords that
// change nothing, a password field too narrow for a hash, and a missing user file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/program/password_hash.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/table_layouts.h"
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
