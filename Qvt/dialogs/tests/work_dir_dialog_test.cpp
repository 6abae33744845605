// The work folder dialog keeps an existing folder for the next start and refuses any
// other with "Verzeichnis ist ungültig", staying open; the current folder never moves.
#include "Qvt/dialogs/work_dir_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "Qvt/qvt_app.h"
#include "Qvt/tests/shell_fixture.h"
#include "testsupport/scripted_message_boxes.h"
#include "platform/files/folder.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace {

// Runs the dialog twice on one profile: first two refused entries and an accepted one, then a
// cancelled change. The profile scope and the temporary folder last for the whole test, so the
// second run meets what the first one wrote.
TEST(WorkDirDialogTest, KeepsAnExistingFolderForTheNextStartAndRefusesOthers) {
  qvtwin::testing::EnsureGuiApplication();
  shelltest::ProfileScope profileScope;
  testsupport::TempDir folder;
  const platform::Profile profile(kProfileKey);
  std::string before;
  ASSERT_TRUE(platform::GetCurrentFolder(&before).ok());
  // One answer for each refused OK below: the missing folder and the empty text.
  ScriptedMessageBoxes boxes({kIdOk, kIdOk});

  CWorkDirDlg dialog(profile);
  bool stayedOpen = false;
  // DoModal returns only when the dialog has ended, so the steps inside it are registered
  // beforehand and run while it is open.
  qvtwin::AnswerNextModal([&](QDialog& box) {
    auto* edit = qvtwin::FindControlAs<QLineEdit>(&box, CWorkDirDlg::kFolderEdit);
    EXPECT_EQ(edit->text(), "");
    edit->setText("/gibt/es/nicht");
    qvtwin::ClickControl(&box, qvtwin::kIdOk);
    edit->setText("");
    qvtwin::ClickControl(&box, qvtwin::kIdOk);
    // Read before the accepted OK, which ends the dialog; the value is checked after DoModal has
    // returned.
    stayedOpen = box.isVisible();
    edit->setText(QString::fromStdString(folder.path()));
    qvtwin::testing::SaveScreenshot(box, "work_folder");
    qvtwin::ClickControl(&box, qvtwin::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.shown().size(), 2u);
  for (const ScriptedMessageBoxes::Shown& shown : boxes.shown()) {
    // Message texts are 1252, where \xFC is the ü; the l after it is no hex digit and so ends the
    // escape.
    EXPECT_EQ(shown.text, "Verzeichnis ist ung\xFCltig");
    EXPECT_EQ(shown.style, kMbOk | kMbIconStop);
  }
  EXPECT_EQ(dialog.Folder(), folder.path());
  // Read back from the profile and not from the dialog, which shows that OK really wrote the
  // value.
  EXPECT_EQ(profile.GetString(kSectionMachine, kWorkDirValue, ""), folder.path());
  std::string after;
  ASSERT_TRUE(platform::GetCurrentFolder(&after).ok());
  EXPECT_EQ(after, before) << "running workers keep their current folder";

  // The next opening starts from the kept folder; cancel keeps it.
  CWorkDirDlg again(profile);
  qvtwin::AnswerNextModal([&](QDialog& box) {
    EXPECT_EQ(qvtwin::FindControlAs<QLineEdit>(&box, CWorkDirDlg::kFolderEdit)->text(),
              QString::fromStdString(folder.path()));
    // The edit is changed before the cancel, so an unchanged profile afterwards proves that only
    // OK writes.
    qvtwin::FindControlAs<QLineEdit>(&box, CWorkDirDlg::kFolderEdit)->setText("/tmp");
    qvtwin::ClickControl(&box, qvtwin::kIdCancel);
  });
  EXPECT_EQ(again.DoModal(), qvtwin::kIdCancel);
  EXPECT_EQ(profile.GetString(kSectionMachine, kWorkDirValue, ""), folder.path());
}

}  // namespace
