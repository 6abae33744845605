// The client-firm dialog switches at every typed id: an unknown one leaves OK disabled, a
// known one switches even when the dialog is then cancelled.
#include "Qvt/dialogs/change_mandant_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "Qvt/qvt_app.h"
#include "Qvt/tests/shell_fixture.h"
#include "testsupport/scripted_message_boxes.h"
#include "platform/window/testing/gui_app.h"

namespace {

TEST(CChangeMandantDlgTest, UnknownIdDisablesOkKnownSwitchesAlsoOnCancel) {
  qvtwin::testing::EnsureGuiApplication();
  shelltest::ProfileScope profile;
  shelltest::ShellInstallation installation(shelltest::TableMode::kLocal);
  std::filesystem::create_directories(installation.Folder() + "/Mandant1");
  shelltest::WriteFile(installation.Folder() + "/Mandant1/MANDANT.TXT", "Filiale Nord\r\n");
  ScriptedMessageBoxes boxes({1});
  CQVTApp app;
  ASSERT_TRUE(app.SelectMandant("0"));
  CChangeMandantDlg dialog(app);
  dialog.show();
  auto* id = dialog.findChild<QLineEdit*>("mandant");
  auto* ok = dialog.findChild<QPushButton*>("ok");
  ASSERT_TRUE(id && ok);
  EXPECT_EQ(id->text(), "0");

  id->selectAll();
  id->insert("9");  // as typed: emits textEdited
  EXPECT_FALSE(ok->isEnabled());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Mandant9 ist nicht angelegt !");
  EXPECT_EQ(app.MandantId(), "0");

  id->selectAll();
  id->insert("1");
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(dialog.findChild<QLineEdit*>("name")->text(), "Filiale Nord");
  dialog.reject();
  EXPECT_EQ(app.MandantId(), "1");
  EXPECT_EQ(app.MandantName(), "Filiale Nord");
}

}  // namespace
