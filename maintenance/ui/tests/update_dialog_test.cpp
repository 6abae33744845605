// The update dialog over the update session on a scratch installation: a folder copied
// with "Kopieren", an archive dropped on the zip button, an archive that cannot be
// unpacked, and the zip button with its pictures, disabled without the unzip library or
// its entry.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest/QTest>

#include "Qvtappl/ui/window_message_box.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/tests/update_fixture.h"
#include "maintenance/ui/update_dialog.h"
#include "maintenance/ui/zip_button_bitmaps.h"
#include "maintenance/update_list.h"
#include "maintenance/update_session.h"
#include "maintenance/update_texts.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "screenshot_folder.h"
#include "testsupport/child_process.h"
#include "unzip/tests/zip_writer.h"

namespace {

using qvtserv::UpdateDlg;
using qvtserv::UpdateSession;

// Drops the file on the widget as a file manager would.
bool DropFile(QWidget* target, const std::string& path) {
  // The drag carries its file as a URL list. The object lives on the stack for both events, which
  // is enough because sendEvent delivers them before it returns.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // A target that refuses the drag on entry is never sent the drop, so the refusal is already the
  // answer.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Gives each test its own installation, which receives the update, and a separate media folder,
// which supplies it; a file found under UpdData therefore came through the session. The members
// are destroyed in reverse order, the installation last.
class UpdateDialogTest : public ::testing::Test {
 protected:
  UpdateDialogTest() { qvtwin::testing::EnsureGuiApplication(); }
  // The body runs before the members are destroyed, so SetReload is called while the scratch
  // installation still exists.
  ~UpdateDialogTest() override { SetReload(""); }

  servtest::Installation install_;
  testsupport::TempDir media_;
  WindowMessageBoxes boxes_;
};

TEST_F(UpdateDialogTest, AFolderIsCopiedWithKopierenAndOkEndsTheDialog) {
  const std::string disk = media_.File("eins");
  // The list of disk 1 names the file to copy, so the list and the file have to lie in the same
  // folder.
  servtest::WriteFileIn(disk, qvtserv::ListFileName(1), "A.TXT\r\n");
  servtest::WriteFileIn(disk, "A.TXT", "a");
  UpdateSession session("A:\\");
  // Returns true with an empty label: the reading succeeded and found none, which is different
  // from a failed reading.
  session.SetLabelReader([](const std::string&, std::string* label) {
    label->clear();  // a folder has no disk label
    return true;
  });
  UpdateDlg dialog(session);
  qvtwin::AnswerNextModal([&](QDialog& shown) {
    auto& window = static_cast<qvtwin::Dialog&>(shown);
    EXPECT_EQ(window.ItemText(qvtserv::kUpdateInstructionField),
              qvtserv::UpdateInstructionText(qvtserv::UpdateInstruction::kStart));
    // OK stays disabled until a disk has been copied; the same check is made the other way round
    // after the copy.
    EXPECT_FALSE(window.Item(qvtwin::kIdOk)->isEnabled());
    auto* source = qvtwin::FindControlAs<QLineEdit>(&shown, qvtserv::kUpdateSourceField);
    // Emptied first, so that the typed folder is not added to a source already in the field.
    source->clear();
    QTest::keyClicks(source, QString::fromStdString(disk));
    qvtwin::ClickControl(&shown, qvtserv::kUpdateCopyButton);
    EXPECT_EQ(window.ItemText(qvtserv::kUpdateInstructionField),
              qvtserv::UpdateInstructionText(qvtserv::UpdateInstruction::kAfterDisk));
    // The field shows the disk expected next: after one copied disk it reads 2, while
    // DisksCopied() answers 1.
    EXPECT_EQ(window.ItemText(qvtserv::kUpdateDiskField), "2");
    servuitest::SaveScreenshot(shown, "maintenance_dialog_139");
    EXPECT_TRUE(window.Item(qvtwin::kIdOk)->isEnabled());
    qvtwin::ClickControl(&shown, qvtwin::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
  EXPECT_EQ(install_.ReadText("UpdData/A.TXT"), "a");
  EXPECT_EQ(session.DisksCopied(), 1);
}

TEST_F(UpdateDialogTest, ADroppedArchiveIsUnpackedAndEndsTheDialog) {
  const std::string archive = media_.File("update.ZIP");
  // The list names the target BIN\QVT.EXE, but the archive holds the file without a folder. The
  // capital ending also shows that case does not matter.
  ASSERT_TRUE(ziptest::WriteZip(archive, {{"FList001.txt", "BIN\\QVT.EXE\r\n"}, {"QVT.EXE", "neu"}}));
  const std::string text = media_.File("liesmich.txt");
  servtest::WriteFileIn(media_.path(), "liesmich.txt", "x");
  UpdateSession session("A:\\");
  ASSERT_TRUE(session.ArchivesAccepted());
  UpdateDlg dialog(session);
  // Starts as true, so the check for a refusal fails if the armed function never ran.
  bool textTaken = true;
  qvtwin::AnswerNextModal([&](QDialog& shown) {
    QWidget* zip = qvtwin::FindControl(&shown, qvtserv::kZipButton);
    EXPECT_TRUE(zip->isEnabled());
    // The text file goes first because its refusal must leave the dialog open. The archive then
    // ends the dialog by itself, which is why no button is clicked.
    textTaken = DropFile(zip, text);
    DropFile(zip, archive);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
  EXPECT_FALSE(textTaken) << "only a .zip is taken";
  EXPECT_EQ(install_.ReadText("UpdData/QVT.EXE"), "neu");
  ASSERT_TRUE(session.Finish());
  // The copy list holds two lines for each file: where it lies after unpacking, then where it is
  // to go. For QVT.EXE these are UpdData\QVT.EXE and BIN\QVT.EXE.
  EXPECT_EQ(install_.ReadText(qvtserv::kCopyListFile), "UpdData\\QVT.EXE\r\nBIN\\QVT.EXE\r\n");
}

TEST_F(UpdateDialogTest, AnArchiveThatCannotBeUnpackedIsReportedAndTheDialogStays) {
  const std::string bad = media_.File("schlecht.zip");
  // The entry's name climbs out of the folder it is unpacked into, which makes the unpacking fail.
  ASSERT_TRUE(ziptest::WriteZip(bad, {{"../RAUS.TXT", "x"}}));
  UpdateSession session("A:\\");
  UpdateDlg dialog(session);
  std::string reported;
  qvtwin::AnswerNextModal([&](QDialog& shown) {
    // Armed from within the running dialog and before the drop, because the report box opens
    // inside DropFile and would otherwise wait for a click.
    qvtwin::AnswerNextModal([&](QDialog& box) {
      reported = qvtwin::FromQString(dynamic_cast<QMessageBox&>(box).text());
      qvtwin::ClickControl(&box, qvtwin::kIdOk);
    });
    DropFile(qvtwin::FindControl(&shown, qvtserv::kZipButton), bad);
    // After the failure the dialog is still open, so Cancel is needed to end it.
    EXPECT_TRUE(shown.isVisible());
    qvtwin::ClickControl(&shown, qvtwin::kIdCancel);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdCancel);
  // The box names the archive and, on its next line, why it could not be unpacked.
  EXPECT_EQ(reported.substr(0, reported.find('\n')), "Fehler beim entpacken des Archivs " + bad);
  // Only one word of the reason is looked for, so the rest of its wording can change without
  // touching this test.
  EXPECT_NE(reported.find("Zielordner"), std::string::npos);
}

// The unzip library is found by its name beside the program: a name without a library
// and a library without the entry both leave the zip button disabled.
TEST_F(UpdateDialogTest, TheZipButtonIsDisabledWithoutTheUnzipLibraryOrItsEntry) {
  struct Case {
    const char* library;
    bool enabled;
  };
  for (const Case& c : {Case{"QVTUNZIP.DLL", true}, Case{"FEHLT.DLL", false}, Case{"QVTSERV.DLL", false}}) {
    SCOPED_TRACE(c.library);
    UpdateSession session("A:\\", c.library);
    EXPECT_EQ(session.ArchivesAccepted(), c.enabled);
    UpdateDlg dialog(session);
    // Begins as the opposite of what is expected, so a dialog that was never shown cannot pass.
    bool enabled = !c.enabled;
    qvtwin::AnswerNextModal([&](QDialog& shown) {
      auto* zip = qvtwin::FindControlAs<QPushButton>(&shown, qvtserv::kZipButton);
      ASSERT_NE(zip, nullptr);
      enabled = zip->isEnabled();
      // The picture must be there in the disabled state too, not just when archives are accepted.
      EXPECT_FALSE(zip->icon().isNull());
      if (!c.enabled) servuitest::SaveScreenshot(shown, "maintenance_dialog_139_without_unzip");
      qvtwin::ClickControl(&shown, qvtwin::kIdCancel);
    });
    EXPECT_EQ(dialog.DoModal(), qvtwin::kIdCancel);
    EXPECT_EQ(enabled, c.enabled);
    if (!c.enabled) {
      // Calls the dialog directly, past the disabled button, because the refusal must not depend
      // on the button alone.
      EXPECT_FALSE(dialog.TakeArchive(media_.File("update.zip"))) << "nor is a dropped archive";
    }
  }
}

TEST(ZipButtonBitmaps, FourPicturesNamedAfterZipButton) {
  qvtwin::testing::EnsureGuiApplication();
  using qvtserv::ZipButtonState;
  const ZipButtonState states[] = {ZipButtonState::kUp, ZipButtonState::kDown, ZipButtonState::kFocus,
                                   ZipButtonState::kDisabled};
  // Same order as `states`: the loop pairs the two arrays by index, so a new state needs an entry
  // in both and a higher loop limit.
  const char* const names[] = {"ZIPBUTTONU", "ZIPBUTTOND", "ZIPBUTTONF", "ZIPBUTTONX"};
  std::vector<QImage> pictures;
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(qvtserv::ZipButtonBitmapName(states[i]), names[i]);
    // Converted to QImage because images can be compared by their pixels, which QPixmap does not
    // offer.
    pictures.push_back(qvtserv::ZipButtonBitmap(states[i]).toImage());
    EXPECT_FALSE(pictures.back().isNull());
  }
  // Compares the other three with the up picture only; whether they differ among themselves is not
  // checked.
  for (int i = 1; i < 4; ++i) EXPECT_NE(pictures[i], pictures[0]) << names[i] << " differs from the up picture";
}

// The ending counts in either case, but something must stand before it: ".zip" has nothing there,
// "a.zipx" goes on after it and "zip" lacks the dot.
TEST(UpdateDialogNames, OnlyZipNamesLongerThanTheEndingAreArchives) {
  for (const auto& [name, archive] : std::vector<std::pair<std::string, bool>>{
           {"a.zip", true}, {"B.ZiP", true}, {".zip", false}, {"a.zipx", false}, {"zip", false}})
    EXPECT_EQ(qvtserv::IsZipName(name), archive) << name;
}

}  // namespace
