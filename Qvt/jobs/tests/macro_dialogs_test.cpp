// The macro manager over a general and a user folder of its own: both folders listed,
// editing with an empty text deleting, a change of folder moving, names up to ".MAC" in
// any case, "&S T A R T" with a typed name, and deleting after the question. The user
// folder of the program is the one of the user's other files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "Qvt/jobs/macro_dialogs.h"
#include "Qvt/jobs/macro_store.h"
#include "Qvt/tests/shell_fixture.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtcom/text/exported_text.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"

namespace {

using shelltest::ReadFile;
using shelltest::WriteFile;

class MacroDialogTest : public ::testing::Test {
 protected:
  MacroDialogTest() {
    qvtwin::testing::EnsureGuiApplication();
    folders_.general = dir_.path() + "/Makros/";
    folders_.user = dir_.path() + "/ute/";
    std::filesystem::create_directories(folders_.general);
    std::filesystem::create_directories(folders_.user);
    WriteFile(folders_.general + "Gruss.MAC", "Text \"Hallo\"");
    WriteFile(folders_.general + "Gruss.MAD", "allgemein");
    WriteFile(folders_.user + "Gruss.MAC", "Text \"Servus\"");
    WriteFile(folders_.user + "Gruss.MAD", "meiner");
    WriteFile(folders_.user + "Test.mac", "a");
    WriteFile(folders_.user + "Test.MAC.MAC", "b");
  }
  template <typename T>
  static T* Control(CMakroDlg& dialog, int id) {
    return qvtwin::FindControlAs<T>(&dialog, id);
  }
  static std::vector<std::string> Lines(CMakroDlg& dialog) {
    std::vector<std::string> lines;
    auto* list = Control<QListWidget>(dialog, CMakroDlg::kList);
    for (int i = 0; i < list->count(); ++i) lines.push_back(qvtwin::FromQString(list->item(i)->text()));
    return lines;
  }
  // Edits the selected macro with this text and folder.
  static void EditWith(CMakroDlg& dialog, const char* text, int userRelated) {
    dialog.runProps = [=](CMakroProps& props) {
      qvtwin::FindControlAs<QPlainTextEdit>(&props, 1096)->setPlainText(text);
      qvtwin::FindControlAs<QRadioButton>(&props, userRelated != 0 ? CMakroDlg::kUserRelated : CMakroDlg::kGeneral)
          ->click();
      return true;
    };
    Control<QPushButton>(dialog, CMakroDlg::kEdit)->click();
  }

  testsupport::TempDir dir_;
  MacroFolders folders_;
};

TEST_F(MacroDialogTest, BothFoldersListedWithTheirFolderAndDescription) {
  CMakroDlg dialog(folders_, nullptr);
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Gruss", "Gruss", "Test", "Test"}));
  auto* start = Control<QPushButton>(dialog, CMakroDlg::kStart);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(dialog, CMakroDlg::kEdit)->isEnabled());
  auto* list = Control<QListWidget>(dialog, CMakroDlg::kList);
  auto* description = Control<QPlainTextEdit>(dialog, CMakroDlg::kDescription);
  auto* user = Control<QRadioButton>(dialog, CMakroDlg::kUserRelated);
  list->setCurrentRow(0);
  EXPECT_EQ(description->toPlainText(), "allgemein");
  EXPECT_FALSE(user->isChecked());
  list->setCurrentRow(1);
  EXPECT_EQ(description->toPlainText(), "meiner");
  EXPECT_TRUE(user->isChecked());
  EXPECT_TRUE(start->isEnabled());
  dialog.show();
  qvtwin::testing::SaveScreenshot(dialog, "macro_manager");

  // A typed name plays from the folder shown.
  Control<QLineEdit>(dialog, CMakroDlg::kName)->setText("Anders");
  Control<QCheckBox>(dialog, CMakroDlg::kSingleStep)->setChecked(true);
  start->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.StartFlag(), 1);
  EXPECT_EQ(dialog.ResultPath(), folders_.user + "Anders");
  EXPECT_EQ(dialog.SingleStep(), 1);
}

// A save killed at any write leaves each of the macro's files old or new, never half.
TEST_F(MacroDialogTest, AKillAtEveryWriteLeavesEachFileOldOrNew) {
  const std::string text = folders_.general + "Gruss.MAC";
  const std::string description = folders_.general + "Gruss.MAD";
  testsupport::ForEveryKill(
      [&] {
        WriteFile(text, "Text \"Hallo\"");
        WriteFile(description, "allgemein");
      },
      [&] { (void)SaveMacro(folders_.general, "Gruss", "Text \"Neu\"", "neu beschrieben"); },
      [&](int kill_at) {
        const std::string now_text = ReadFile(text);
        const std::string now_description = ReadFile(description);
        EXPECT_TRUE(now_text == "Text \"Hallo\"" || now_text == "Text \"Neu\"") << kill_at;
        EXPECT_TRUE(now_description == "allgemein" || now_description == "neu beschrieben") << kill_at;
      },
      [&] {
        EXPECT_EQ(ReadFile(text), "Text \"Neu\"");
        EXPECT_EQ(ReadFile(description), "neu beschrieben");
      });
}

TEST_F(MacroDialogTest, EditingDeletesOrMovesAndTypedNamesStayPlain) {
  CMakroDlg dialog(folders_, nullptr);
  auto* list = Control<QListWidget>(dialog, CMakroDlg::kList);
  list->setCurrentRow(1);
  EditWith(dialog, "Text \"Neu\"", 0);  // "Allgemein zugänglich": moved
  EXPECT_FALSE(std::filesystem::exists(folders_.user + "Gruss.MAC"));
  EXPECT_FALSE(std::filesystem::exists(folders_.user + "Gruss.MAD"));
  EXPECT_EQ(ReadFile(folders_.general + "Gruss.MAC"), "Text \"Neu\"");
  EXPECT_EQ(ReadFile(folders_.general + "Gruss.MAD"), "meiner");

  list->setCurrentRow(0);
  EditWith(dialog, "", 0);
  EXPECT_FALSE(std::filesystem::exists(folders_.general + "Gruss.MAC"));
  EXPECT_FALSE(std::filesystem::exists(folders_.general + "Gruss.MAD"));
  EXPECT_EQ(Lines(dialog).size(), 4U);  // the list stays until the manager opens again

  // A new macro is the user's; a name with a folder in it is refused.
  dialog.askName = [](CString& name) { return name = "Neu", true; };
  dialog.runProps = [](CMakroProps& props) {
    qvtwin::FindControlAs<QPlainTextEdit>(&props, 1096)->setPlainText("x");
    return true;
  };
  Control<QPushButton>(dialog, CMakroDlg::kNew)->click();
  EXPECT_EQ(ReadFile(folders_.user + "Neu.MAC"), "x");
  EXPECT_FALSE(std::filesystem::exists(folders_.user + "Neu.MAD"));
  dialog.askName = [](CString& name) { return name = "..\\..\\boese", true; };
  Control<QPushButton>(dialog, CMakroDlg::kNew)->click();
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/boese.MAC"));

  // Deleting asks first.
  const std::vector<std::string> lines = Lines(dialog);
  const auto neu = std::find(lines.begin(), lines.end(), "Neu") - lines.begin();
  list->setCurrentRow(static_cast<int>(neu));
  std::string asked;
  dialog.confirm = [&](const CString& question) { return asked = question, true; };
  Control<QPushButton>(dialog, CMakroDlg::kDelete)->click();
  EXPECT_EQ(asked, "Das Makro \"Neu\" wirklich l\xF6schen ?");
  EXPECT_FALSE(std::filesystem::exists(folders_.user + "Neu.MAC"));
}

// A user's macros lie in the user's own folder, where the presets and every other file of
// the user lie: the long user id "demo" gives the same folder to both.
TEST(MacroFolders, TheUserFolderIsTheOneOfTheUsersOtherFiles) {
  testsupport::TempDir data;
  const SString saved = QVTDataPath();
  const std::string savedUser = ExportedTextOf(UserID);
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString((data.path() + "/").c_str()));
  SetExportedText(UserID, "demo");
  const CString preset = BuildUserFilename("KD.pre");
  const CString folder = CurrentMacroFolders().user;
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, saved);
  SetExportedText(UserID, savedUser.c_str());
  EXPECT_EQ(preset, folder + "KD.pre");
}

}  // namespace
