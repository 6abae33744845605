// The error list and the batch progress window of generation runs.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "Morv/program/gen_dialogs.h"
#include "Morv/program/tests/program_fixture.h"
#include "platform/window/testing/gui_app.h"

namespace morvprogtest {
namespace {

using morvprog::CBatchConvertDlg;
using morvprog::CGenErrorDlg;

class GenDialogsTest : public InstallationTest {};

TEST_F(GenDialogsTest, TheErrorListShowsErrsOrItsTextAndNothingWithoutTheFile) {
  // Has to run before the first WriteFile below, while ERRS does not exist yet.
  CGenErrorDlg missing;
  missing.InitDialog();
  EXPECT_EQ(missing.Shown(), "");
  EXPECT_EQ(missing.windowTitle(), "Fehler im Formular");

  WriteFile(File("ERRS"), "BK.FR(3) : Fehler 1000\r\nBK.FR(9) : Fehler 1001\r\n");
  CGenErrorDlg fromFile;
  fromFile.InitDialog();
  EXPECT_EQ(fromFile.Shown(), "BK.FR(3) : Fehler 1000\nBK.FR(9) : Fehler 1001\n");

  // The compiler writes UTF-8; an older file's 1252 bytes are read as such.
  WriteFile(File("ERRS"), "KD.FR(1) : Gr\xC3\xB6\xC3\x9F" "e\r\nalt : Gr\xF6\xDF" "e\r");
  // The first line is valid UTF-8 and the second is not, so one encoding for the whole file would
  // garble one of them. The lone \r at the end also becomes a line break.
  CGenErrorDlg umlauts;
  umlauts.InitDialog();
  EXPECT_EQ(umlauts.Shown(), QString::fromUtf8("KD.FR(1) : Größe\nalt : Größe\n"));

  // ERRS still holds the umlaut lines here, so this shows that a preset text wins over the file.
  CGenErrorDlg given;
  given.text = "zzname - Typ unbekannt\r\n";
  given.InitDialog();
  EXPECT_EQ(given.Shown(), "zzname - Typ unbekannt\n");
}

TEST(BatchConvertDlgTest, CancelOnlySetsTheFlagAndTheWindowStays) {
  // Qt needs its application object before the first widget is constructed.
  qvtwin::testing::EnsureGuiApplication();
  CBatchConvertDlg dialog;
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.Cancelled());
  dialog.SetCaption("Formulare");
  dialog.SetFileName("KUNDE.FR");
  EXPECT_EQ(dialog.windowTitle(), "Formulare");
  EXPECT_EQ(dialog.FileName(), "KUNDE.FR");
  // Return must not trigger the cancel button, as it would if that were the dialog's default
  // button.
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.Cancelled());
  auto* cancel = dialog.findChild<QPushButton*>("Abbruch");
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  // A second click leaves the flag set; it does not toggle.
  cancel->click();
  // Escape closes an ordinary QDialog; this window has to stay visible.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.PumpMessages());
}

}  // namespace
}  // namespace morvprogtest
