// The data output's dialogs as the user meets them: the target and its file name kept
// from one opening to the next (only OK takes edits), the new path after a failed
// opening (which the user may also give up), and the warning sound.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "Qvt/dialogs/out_failed_dialog.h"
#include "Qvt/dialogs/out_file_dialog.h"
#include "Qvt/dialogs/warning_beep.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace {

QLineEdit* Edit(QDialog& dialog, int id) { return qvtwin::FindControlAs<QLineEdit>(&dialog, id); }
QRadioButton* Radio(QDialog& dialog, int id) { return qvtwin::FindControlAs<QRadioButton>(&dialog, id); }

TEST(OutFileDialogTest, ChosenTargetAndNameStayUntilTheProgramEnds) {
  qvtwin::testing::EnsureGuiApplication();
  QVTOutFileDlg dialog;
  EXPECT_EQ(dialog.SelectedTarget(), 1002);
  EXPECT_EQ(dialog.FileName(), "RIVO.TMP");

  qvtwin::AnswerNextModal([](QDialog& box) {
    EXPECT_TRUE(Radio(box, 1002)->isChecked());
    EXPECT_EQ(Edit(box, 1017)->text(), "DATA.DBF");
    Radio(box, 1006)->click();
    Edit(box, 1015)->setText("OUT.DIF");
    qvtwin::ClickControl(&box, qvtwin::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
  EXPECT_EQ(dialog.SelectedTarget(), 1006);
  EXPECT_EQ(dialog.FileName(), "OUT.DIF");

  // The next opening shows the choice again; a cancel drops what was typed.
  qvtwin::AnswerNextModal([](QDialog& box) {
    EXPECT_TRUE(Radio(box, 1006)->isChecked());
    EXPECT_EQ(Edit(box, 1015)->text(), "OUT.DIF");
    qvtwin::testing::SaveScreenshot(box, "data_output_target");
    Radio(box, 1001)->click();
    Edit(box, 1010)->setText("WEG.TXT");
    qvtwin::ClickControl(&box, qvtwin::kIdCancel);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdCancel);
  EXPECT_EQ(dialog.SelectedTarget(), 1006);
  EXPECT_EQ(dialog.TargetFileName(1001), "DATA.TXT");

  qvtwin::AnswerNextModal([](QDialog& box) {
    EXPECT_TRUE(Radio(box, 1006)->isChecked());
    EXPECT_EQ(Edit(box, 1010)->text(), "DATA.TXT");
    Edit(box, 1010)->setText("SEQ.TXT");
    qvtwin::ClickControl(&box, qvtwin::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
  EXPECT_EQ(dialog.TargetFileName(1001), "SEQ.TXT") << "OK takes every edit";
  EXPECT_EQ(dialog.FileName(), "OUT.DIF");
}

TEST(OutFailedDialogTest, OkTakesTheNewPathAndCancelGivesUp) {
  qvtwin::testing::EnsureGuiApplication();
  {
    CDaOutFailed dialog("C:\\AUS\\DATA.TXT");
    qvtwin::AnswerNextModal([](QDialog& box) {
      QLineEdit* path = Edit(box, 1059);
      EXPECT_EQ(path->text(), "C:\\AUS\\DATA.TXT");
      EXPECT_EQ(path->selectedText(), path->text()) << "the path is ready to be typed over";
      qvtwin::testing::SaveScreenshot(box, "data_output_failed");
      path->setText(QString::fromUtf8("C:\\TEMP\\DATEN_Ä.TXT"));
      qvtwin::ClickControl(&box, qvtwin::kIdOk);
    });
    EXPECT_EQ(dialog.DoModal(), qvtwin::kIdOk);
    EXPECT_EQ(dialog.Path(), "C:\\TEMP\\DATEN_\xC4.TXT");
  }
  CDaOutFailed dialog("/nur/lesen/DATA.TXT");
  qvtwin::AnswerNextModal([](QDialog& box) {
    EXPECT_TRUE(qvtwin::FindControl(&box, qvtwin::kIdCancel)->isEnabled());
    qvtwin::ClickControl(&box, qvtwin::kIdCancel);
  });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdCancel);
  EXPECT_EQ(dialog.Path(), "/nur/lesen/DATA.TXT");
}

TEST(WarningBeepTest, SoundsTheWarningOnce) {
  int beeps = 0;
  auto previous = qvtwin::SetBeepHook([&] { ++beeps; });
  WarningBeep();
  qvtwin::SetBeepHook(previous);
  EXPECT_EQ(beeps, 1);
}

}  // namespace
