// Making a client firm current on the demo installation, locally and through a table
// server: "0" is the folder "Mandant0", "12" the folder "12", a full path its folder (local
// tables only), a missing firm is shown, a missing "MANDANT.TXT" fails quietly, and ids
// that would lead out of the main folder by a relative way are refused wherever they come
// from.
#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <string>

#include "Qvt/qvt_app.h"
#include "Qvt/tests/shell_fixture.h"
#include "testsupport/hostile_names.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/app/user_info.h"
#include "Qvtdb/qvt_paths.h"

namespace {

using shelltest::TableMode;

class SelectMandantTest : public ::testing::TestWithParam<TableMode> {
 protected:
  shelltest::ProfileScope profile_;
  shelltest::ShellInstallation installation_{GetParam()};
  ScriptedMessageBoxes boxes_;
  CQVTApp app_;
};

TEST_P(SelectMandantTest, FoldersNamesAndDataPaths) {
  const std::string relativeMain(QVTRelMainPath().View());
  ASSERT_TRUE(app_.SelectMandant("12"));
  EXPECT_EQ(app_.MandantId(), "12");
  EXPECT_EQ(app_.MandantName(), "Zw\xF6lf AG");
  EXPECT_EQ(std::string(QVTDataPath().View()), installation_.MainPath() + "12\\");
  EXPECT_EQ(std::string(QVTRelDataPath().View()), relativeMain + "12\\");
  {
    CUserInfo users;  // the user table follows the data path: firm 12 has none
    EXPECT_FALSE(users.IsValid());
  }
  ASSERT_TRUE(app_.SelectMandant("0"));
  EXPECT_EQ(app_.MandantName(), "Demo GmbH");
  EXPECT_EQ(std::string(QVTDataPath().View()), installation_.MainPath() + "Mandant0\\");
  EXPECT_EQ(std::string(QVTRelDataPath().View()), relativeMain + "Mandant0\\");
  CUserInfo users;
  EXPECT_EQ(users.Read("demo"), 0);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_P(SelectMandantTest, MissingFirmIsShownMissingNameFileIsNot) {
  EXPECT_FALSE(app_.SelectMandant("7"));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Mandant7 ist nicht angelegt !");
  EXPECT_EQ(boxes_.shown()[0].style, kMbIconStop);
  EXPECT_EQ(app_.MandantId(), "0");

  std::filesystem::create_directories(installation_.Folder() + "/Mandant8");
  EXPECT_FALSE(app_.SelectMandant("8"));
  EXPECT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(app_.MandantId(), "8");  // the folder is current all the same
  EXPECT_EQ(std::string(QVTDataPath().View()), installation_.MainPath() + "Mandant8\\");

  // A name file that is a fifo, a device, a folder or a link to a fifo is not read (it
  // would wait for a writer or never end).
  const std::string nameFile = installation_.Folder() + "/Mandant8/MANDANT.TXT";
  for (const testsupport::HostileName& name : testsupport::HostileNames()) {
    SCOPED_TRACE(name.what);
    name.plant(nameFile);
    testsupport::FifoReleaseGuard guard(nameFile);
    EXPECT_FALSE(app_.SelectMandant("8"));
    EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
    testsupport::RemoveHostileName(nameFile);
  }
  EXPECT_EQ(boxes_.shown().size(), 1u);
}

// Ids from the logon field, "/M:" or a hand-over become folder names: plain names below
// the main folder and full paths are taken, relative ways and control characters are not.
TEST_P(SelectMandantTest, IdsThatLeaveTheMainFolderAreRefused) {
  const std::string data(QVTDataPath().View());
  for (const char* id : {"..", ".", "../Mandant0", "..\\Mandant0", "", "ab\ncd", "/tmp\nx"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(IsUsableMandantId(id));
    EXPECT_FALSE(app_.SelectMandant(id));
  }
  EXPECT_EQ(boxes_.shown().size(), 7u);
  EXPECT_EQ(std::string(QVTDataPath().View()), data);
  EXPECT_EQ(app_.MandantId(), "0");
  EXPECT_TRUE(IsPlainMandantId("12"));
  EXPECT_TRUE(IsPlainMandantId("Filiale Nord"));
  EXPECT_FALSE(IsPlainMandantId(std::string(kMandantIdLimit + 1, 'x')));
}

// A firm given by the full path of its folder: taken for local tables, with the path as
// its id and in the message when the folder is missing; through a table server it is
// refused, since the server finds tables only below its own root.
TEST_P(SelectMandantTest, AFullPathSelectsItsFolderForLocalTablesOnly) {
  testsupport::TempDir elsewhere;
  const std::string firm = elsewhere.File("Filiale");
  std::filesystem::copy(installation_.Folder() + "/Mandant0", firm, std::filesystem::copy_options::recursive);
  const std::string missing = elsewhere.File("fehlt");
  EXPECT_TRUE(IsMandantPath(firm));
  EXPECT_TRUE(IsMandantPath("C:\\qvt\\Mandant0"));
  EXPECT_FALSE(IsMandantPath(std::string(kMandantPathLimit, '/') + "x"));
  const std::string data(QVTDataPath().View());
  if (GetParam() == TableMode::kServer) {
    EXPECT_FALSE(app_.SelectMandant(firm));
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].text, "Mandant \"" + firm + "\" ist ung\xFCltig");
    EXPECT_EQ(std::string(QVTDataPath().View()), data);
    EXPECT_EQ(app_.MandantId(), "0");
    return;
  }
  ASSERT_TRUE(app_.SelectMandant(firm));
  EXPECT_EQ(app_.MandantId(), firm);
  EXPECT_EQ(app_.MandantName(), "Demo GmbH");
  EXPECT_EQ(std::string(QVTDataPath().View()), firm + "\\");
  {
    CUserInfo users;  // the user table of that folder
    EXPECT_EQ(users.Read("demo"), 0);
  }
  EXPECT_FALSE(app_.SelectMandant(missing));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, missing + " ist nicht angelegt !");
  EXPECT_EQ(app_.MandantId(), firm);
}

INSTANTIATE_TEST_SUITE_P(Modes, SelectMandantTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         shelltest::TableModeName);

}  // namespace
