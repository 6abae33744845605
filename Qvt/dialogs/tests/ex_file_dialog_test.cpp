// The field chooser over the demo's document application "BK": its tables, the three field
// lists kept in step, each table's remembered line, what the owner hears (the field chosen,
// "Eingabe", the close) and the chooser deleting itself once closed.
#include "Qvt/dialogs/ex_file_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "Qvt/tests/shell_fixture.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace {

// Writes down what it hears: "field <symbol>", "input", "closed".
class RecordingOwner final : public FieldChooserOwner {
 public:
  void OnFieldChosen(DField& field) override { calls.push_back("field " + std::string(field.Symbol().View())); }
  void OnFieldInput() override { calls.push_back("input"); }
  void OnChooserClosed() override { calls.push_back("closed"); }
  std::vector<std::string> calls;
};

QListWidget* List(const QWidget* chooser, int id) { return qvtwin::FindControlAs<QListWidget>(chooser, id); }

std::vector<std::string> Lines(const QListWidget* list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  return lines;
}

class ExFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Create(9, false);
    app.SetMode(QVTBaseApp::kModeDocument);
    ASSERT_TRUE(app.OpenApp("BK", false));
    ownerWindow.resize(700, 500);
    ownerWindow.show();
  }
  void TearDown() override { app.CloseAll(); }

  QApplication* qt = qvtwin::testing::EnsureGuiApplication();
  shelltest::ShellInstallation installation{shelltest::TableMode::kLocal};
  FatalErrorCatcher fatal;
  QVTBaseApp app;
  QWidget ownerWindow;
  RecordingOwner owner;
};

TEST_F(ExFileDialogTest, ListsInStepReportChosenFieldsAndCloseDeletesTheChooser) {
  QPointer<CExFileDlg> chooser = new CExFileDlg(&ownerWindow, &owner, app, false);
  ASSERT_TRUE(chooser->isVisible());
  EXPECT_EQ(chooser->frameGeometry().bottomRight(), ownerWindow.frameGeometry().bottomRight())
      << "a modeless chooser sits in the owner's lower right corner";
  QListWidget* tables = List(chooser, CExFileDlg::kTableList);
  QListWidget* labels = List(chooser, CExFileDlg::kLabelList);
  QListWidget* symbols = List(chooser, CExFileDlg::kSymbolList);
  QListWidget* numbers = List(chooser, CExFileDlg::kNumberList);
  EXPECT_EQ(Lines(tables), (std::vector<std::string>{"bk", "bp", "ar"}));
  EXPECT_EQ(chooser->CurrentTable(), 0);
  EXPECT_EQ(chooser->focusWidget(), labels);

  QVTMask* head = app.Files().MaskAt(1);
  ASSERT_EQ(symbols->count(), head->FieldCount());
  for (int i = 0; i < symbols->count(); ++i) {
    DField* field = head->FieldFace().FieldAt(i + 1);
    EXPECT_EQ(symbols->item(i)->text().toStdString(), std::string(field->Symbol().View()));
    EXPECT_EQ(qvtwin::FromQString(labels->item(i)->text()), field->GetBezeichnung().c_str());  // 1252
    const std::string number = std::to_string(app.Files().GetFieldsNumber(field));
    EXPECT_EQ(numbers->item(i)->text().toStdString(), std::string(4 - number.size(), ' ') + number);
  }
  ASSERT_GE(symbols->count(), 4);

  labels->setCurrentRow(2);
  EXPECT_EQ(symbols->currentRow(), 2);
  EXPECT_EQ(numbers->currentRow(), 2);
  qvtwin::testing::SaveScreenshot(*chooser, "field_chooser");

  QListWidgetItem* third = numbers->item(3);
  QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, numbers->visualItemRect(third).center());
  QTest::mouseDClick(numbers->viewport(), Qt::LeftButton, {}, numbers->visualItemRect(third).center());
  const std::string fourth = "field " + std::string(head->FieldFace().FieldAt(4)->Symbol().View());
  EXPECT_EQ(owner.calls, std::vector<std::string>{fourth});
  EXPECT_EQ(labels->currentRow(), 3);

  // Another table and back: the line chosen in the first is still selected.
  tables->setCurrentRow(1);
  EXPECT_EQ(symbols->count(), app.Files().MaskAt(2)->FieldCount());
  EXPECT_EQ(labels->currentRow(), 0);
  tables->setCurrentRow(0);
  EXPECT_EQ(symbols->currentRow(), 3);

  QTest::keyClick(symbols, Qt::Key_Return);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{fourth, fourth}));
  EXPECT_TRUE(chooser->isVisible()) << "Enter chooses and keeps the chooser open";

  qvtwin::ClickControl(chooser, CExFileDlg::kInputButton);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{fourth, fourth, "input"}));

  qvtwin::ClickControl(chooser, qvtwin::kIdCancel);  // "Schliessen"
  EXPECT_EQ(owner.calls, (std::vector<std::string>{fourth, fourth, "input", "closed"}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(chooser.isNull()) << "the chooser deletes itself";
}

TEST_F(ExFileDialogTest, OwnerThatGoesFirstTakesTheChooserAlongUntold) {
  QPointer<CExFileDlg> chooser;
  {
    QWidget window;
    window.show();
    chooser = new CExFileDlg(&window, &owner, app, false);
    ASSERT_TRUE(chooser->isVisible());
  }
  EXPECT_TRUE(chooser.isNull());
  EXPECT_TRUE(owner.calls.empty());
}

}  // namespace
