// The data output's questions through the real dialogs, offscreen: a new name or giving
// up in "Öffnen Ausgabedatei", and the yes/no box before writing outside the installation.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include "Qvt/windows/reports/daout/data_out_dialogs.h"
#include "testsupport/scripted_message_boxes.h"
#include "platform/window/dialog.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace {

TEST(DataOutDialogsTest, TheFailedOpenDialogGivesTheNewNameOrGivesUp) {
  qvtwin::testing::EnsureGuiApplication();
  InstallDataOutDialogs();
  DataOutUi* ui = GetDataOutUi();
  ASSERT_NE(ui, nullptr);
  // The answer is set up before AskOtherName, because the dialog is modal and the call returns
  // only once it is closed.
  qvtwin::AnswerNextModal([](QDialog& box) {
    auto* path = qvtwin::FindControlAs<QLineEdit>(&box, 1059);
    EXPECT_EQ(path->text(), "/nur/lesen/DATA.TXT");
    path->setText("/tmp/DATA.TXT");
    qvtwin::ClickControl(&box, qvtwin::kIdOk);
  });
  EXPECT_EQ(ui->AskOtherName("/nur/lesen/DATA.TXT"), std::optional<std::string>("/tmp/DATA.TXT"));
  // Cancel has to give no value at all, not the unchanged name, so the caller can tell giving up
  // from a retry.
  qvtwin::AnswerNextModal([](QDialog& box) { qvtwin::ClickControl(&box, qvtwin::kIdCancel); });
  EXPECT_EQ(ui->AskOtherName("/nur/lesen/DATA.TXT"), std::nullopt);
  // Takes the installed dialogs out again, so that later tests in this process do not meet them.
  SetDataOutUi(nullptr);
}

TEST(DataOutDialogsTest, WritingOutsideIsAskedAsAYesNoQuestion) {
  DataOutDialogs dialogs;
  // The answers are used in order: the first question gets yes and gives true, the second gets no
  // and gives false, hence two boxes shown.
  ScriptedMessageBoxes boxes({kIdYes, kIdNo});
  EXPECT_TRUE(dialogs.ConfirmOutsideName("/srv/export/DATA.TXT"));
  EXPECT_FALSE(dialogs.ConfirmOutsideName("/srv/export/DATA.TXT"));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_NE(boxes.shown()[0].text.find("/srv/export/DATA.TXT"), std::string::npos);
  EXPECT_EQ(boxes.shown()[0].style, kMbYesNo | kMbIconQuestion);
}

}  // namespace
