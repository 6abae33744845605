// The user's own folder: made when missing, the path in it answered; names and user ids
// that would lead out of it refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Qvtappl/program/mask_ui.h"
#include "Qvtappl/tests/mask_fixture.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtcom/text/config_line.h"
#include "testsupport/child_process.h"

namespace {

namespace fs = std::filesystem;

class UserFilenameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    masktest::UsePaths(dir_.path());
    std::snprintf(UserID, sizeof UserID, "%s", "dem");
  }
  void TearDown() override { UserID[0] = 0; }
  testsupport::TempDir dir_;
  masktest::TestMaskUi ui_;
};

TEST_F(UserFilenameTest, MakesTheUsersFolderAndAnswersThePathInIt) {
  EXPECT_EQ(BuildUserFilename("SHORTKEY.TXT"), dir_.path() + "/dem\\SHORTKEY.TXT");
  EXPECT_TRUE(fs::is_directory(fs::path(dir_.path()) / "dem"));
  EXPECT_EQ(BuildUserFilename("X.SPL"), dir_.path() + "/dem\\X.SPL");  // the folder exists now
  EXPECT_TRUE(ui_.errors.empty());
}

TEST_F(UserFilenameTest, RefusesNamesThatLeaveTheFolder) {
  for (const char* name : {"..\\QVT1US00.REL", "a/b", "C:x", "..", "sub\\x", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(BuildUserFilename(name), "");
  }
  std::snprintf(UserID, sizeof UserID, "%s", "..");
  EXPECT_EQ(BuildUserFilename("x"), "");
  std::snprintf(UserID, sizeof UserID, "%s", "a\\b");
  EXPECT_EQ(BuildUserFilename("x"), "");
  EXPECT_EQ(ui_.errors.size(), 8u);
}

TEST_F(UserFilenameTest, AFolderThatCannotBeMadeIsReported) {
  // A file where the folder should be.
  std::ofstream(dir_.File("dem")) << "x";
  EXPECT_EQ(BuildUserFilename("x"), dir_.path() + "/dem\\x");
  ASSERT_EQ(ui_.errors.size(), 1u);
  EXPECT_EQ(ui_.errors[0], "Kann Verzeichnis " + dir_.path() + "/dem nicht anlegen");
}

}  // namespace
