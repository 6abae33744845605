// The application-level commands on the focused line edit when no application window has
// the focus: cut, copy and paste of the selection, typing the working date, the enabling
// of the commands, the calculator's result typed without trailing zeros, and the shortcut
// texts through Ctrl+digit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "Qvt/dialogs/calc_dialog.h"
#include "Qvt/jobs/app_commands.h"
#include "Qvt/jobs/focus_edit.h"
#include "Qvt/jobs/macro_dialogs.h"
#include "Qvt/jobs/tests/job_fixture.h"
#include "Qvtappl/program/program_globals.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace jobtest {
namespace {

// Stands in for the macro player. The tests set its two flags directly, and since commands_ works
// on this same object, a changed flag shows in the next IsEnabled call. The counter proves that a
// cancel command really reached the player.
class FakePlayer final : public MacroPlayer {
 public:
  bool IsRunning() const override { return running; }
  bool IsPaused() const override { return paused; }
  void Cancel() override { ++cancels; }
  bool running = false;
  bool paused = false;
  int cancels = 0;
};

// Puts a real window with three possible focus targets around the commands: a plain edit, an
// editable combo box and a button that takes no text. Each test starts with the plain edit focused
// and moves the focus with Focus when it needs another target.
class AppCommandsTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    // The layout and the three widgets get window_ as parent, so Qt deletes them with it and the
    // fixture keeps plain pointers.
    auto* layout = new QVBoxLayout(&window_);
    edit_ = new QLineEdit(&window_);
    combo_ = new QComboBox(&window_);
    combo_->setEditable(true);
    button_ = new QPushButton("Knopf", &window_);
    layout->addWidget(edit_);
    layout->addWidget(combo_);
    layout->addWidget(button_);
    window_.show();
    window_.activateWindow();
    Focus(edit_);
  }
  // Focus changes only take effect as the GUI thread handles events, hence the wait of up to five
  // seconds. The ASSERT needs a void function and leaves only this one: after a timeout the
  // calling test still goes on, with the failure recorded.
  void Focus(QWidget* widget) {
    window_.activateWindow();  // back from a dialog
    widget->setFocus();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return QApplication::focusWidget() == widget; },
                                        std::chrono::milliseconds(5000)));
  }

  // Must stay before window_: members are built in the order of declaration, and a QWidget cannot
  // be made without a QApplication.
  QApplication* gui_ = qvtwin::testing::EnsureGuiApplication();
  QWidget window_;
  QLineEdit* edit_ = nullptr;
  QComboBox* combo_ = nullptr;
  QPushButton* button_ = nullptr;
  FakePlayer player_;
  ApplicationCommands commands_{app_, jobs_, player_};
};

TEST_F(AppCommandsTest, CutCopyAndPasteInTheFocusedEdit) {
  edit_->setText("abcdef");
  // Start 2 and length 2 select "cd", so cutting leaves "abef".
  edit_->setSelection(2, 2);
  EXPECT_TRUE(commands_.OnCommand(kCmdEditCut));
  EXPECT_EQ(edit_->text(), "abef");
  // setText resets the modified flag, so a true here can only come from the cut, which has to
  // count as an edit by the user.
  EXPECT_TRUE(edit_->isModified());
  EXPECT_EQ(QApplication::clipboard()->text(), "cd");

  edit_->setText("ab");
  edit_->setSelection(0, 1);
  EXPECT_TRUE(commands_.OnCommand(kCmdEditCut));
  EXPECT_EQ(edit_->text(), "b");

  // Only the first line of the clipboard may enter the edit: "xy" goes in at cursor 1 of "ab" and
  // gives "axyb", while "zweite" is dropped. Afterwards the whole text is selected.
  QApplication::clipboard()->setText("xy\r\nzweite");
  edit_->setText("ab");
  edit_->setCursorPosition(1);
  EXPECT_TRUE(commands_.OnCommand(kCmdEditPaste));
  EXPECT_EQ(edit_->text(), "axyb");
  EXPECT_EQ(edit_->selectedText(), "axyb");
  edit_->setText("ab");
  edit_->setCursorPosition(0);
  EXPECT_TRUE(commands_.OnCommand(kCmdEditPaste));
  EXPECT_EQ(edit_->text(), "xyab");

  edit_->setText("kopie");
  edit_->setSelection(1, 3);
  EXPECT_TRUE(commands_.OnCommand(kCmdEditCopy));
  EXPECT_EQ(QApplication::clipboard()->text(), "opi");
  EXPECT_EQ(edit_->text(), "kopie");
}

TEST_F(AppCommandsTest, EnablingFollowsTheFocus) {
  // Without an application window: undo and the preview are off everywhere.
  for (const int command : {kCmdEditUndo, kCmdPrintPreview}) EXPECT_FALSE(commands_.IsEnabled(command));
  EXPECT_FALSE(commands_.OnCommand(kCmdEditUndo));
  for (const int command : {kCmdWorkingDate, kCmdTime, kCmdEditCopy, kCmdEditCut, kCmdEditPaste})
    EXPECT_TRUE(commands_.IsEnabled(command)) << command;

  // A button has no text to work on, so the same five commands must switch off. Sending the
  // working date anyway is refused, and the edit that had the focus before stays empty.
  Focus(button_);
  for (const int command : {kCmdWorkingDate, kCmdTime, kCmdEditCopy, kCmdEditCut, kCmdEditPaste})
    EXPECT_FALSE(commands_.IsEnabled(command)) << command;
  EXPECT_FALSE(commands_.OnCommand(kCmdWorkingDate));
  EXPECT_EQ(edit_->text(), "");

  // The macro commands follow the player and not the focus, which is still on the button. The
  // macro manager is offered while the player is idle, the cancel command while it is not.
  EXPECT_TRUE(commands_.IsEnabled(kCmdMacros));
  EXPECT_FALSE(commands_.IsEnabled(kCmdCancelMacro));
  // running stays false here: a paused macro alone is enough to swap the two commands.
  player_.paused = true;
  EXPECT_FALSE(commands_.IsEnabled(kCmdMacros));
  EXPECT_TRUE(commands_.OnCommand(kCmdCancelMacro));
  EXPECT_EQ(player_.cancels, 1);
}

TEST_F(AppCommandsTest, DateAndCalculatorAreTyped) {
  SetExportedText(da, "15.12.2026");
  edit_->setText("am ");
  edit_->end(false);
  EXPECT_TRUE(commands_.OnCommand(kCmdWorkingDate));
  EXPECT_EQ(edit_->text(), "am 15.12.2026");

  // The edit part of an editable combo box takes typing as well.
  for (const auto& [input, typed] : {std::pair{"25/2", "12,5"}, std::pair{"50*2", "100"}}) {
    Focus(combo_);
    // Focus has just confirmed that the combo box itself is the focus widget, so FindFocusEdit has
    // to find the line edit inside it.
    ASSERT_EQ(FindFocusEdit(), combo_->lineEdit());
    combo_->lineEdit()->clear();
    // OnCommand does not return while the modal dialog is open, so the input is queued beforehand
    // and runs inside the dialog's own event loop. accept() then ends that loop and lets the
    // command type the result.
    QTimer::singleShot(0, [input = input] {
      auto* dialog = dynamic_cast<CCalcDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      qvtwin::FindControlAs<QLineEdit>(dialog, 1063)->setText(input);
      dialog->accept();
    });
    EXPECT_TRUE(commands_.OnCommand(kCmdCalculator));
    // 25/2 arrives with a decimal comma and no zeros after the 5, while the zeros of 100 belong to
    // the number and stay.
    EXPECT_EQ(combo_->lineEdit()->text(), typed);
  }
}

TEST_F(AppCommandsTest, MacroManagerPlaysTheTypedNameFromTheShownFolder) {
  // Gives the dialog's list a row to select. Anders.MAC is never written, so the expected call
  // shows that the typed name is used even without such a file.
  shelltest::WriteFile(UserFolder() + "/Gruss.MAC", "x");
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<CMakroDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    qvtwin::FindControlAs<QListWidget>(dialog, CMakroDlg::kList)->setCurrentRow(0);
    // Typed after row 0 was selected, so the edit must win over the list. The name gets ".MAC"
    // appended, and the checked single-step box shows as the 1 at the end of the call.
    qvtwin::FindControlAs<QLineEdit>(dialog, CMakroDlg::kName)->setText("Anders");
    qvtwin::FindControlAs<QCheckBox>(dialog, CMakroDlg::kSingleStep)->setChecked(true);
    qvtwin::FindControlAs<QPushButton>(dialog, CMakroDlg::kStart)->click();
  });
  EXPECT_TRUE(commands_.OnCommand(kCmdMacros));
  EXPECT_EQ(host_.calls, std::vector<std::string>{"macro " + MainPath() + "Mandant0\\ute\\Anders.MAC 1"});
}

TEST_F(AppCommandsTest, CtrlDigitPastesTheShortcutText) {
  shelltest::WriteFile(UserFolder() + "/SHORTKEY.TXT", "null\r\n*eor*\r\neins\r\n*eor*\r\n");
  // Connects the shell's services to the real clipboard and the focused edit, so that the shortcut
  // commands can be checked by the text in edit_.
  class FocusServices final : public ShellServices {
   public:
    bool RunLogon(LogonForm&) override { return false; }
    void ApplyBars() override {}
    bool GetClipboardText(CString& text) override {
      text = qvtwin::FromQString(QApplication::clipboard()->text());
      return true;
    }
    void SetClipboardText(const CString& text) override { QApplication::clipboard()->setText(qvtwin::ToQString(text)); }
    void CopyFocusSelection() override { CopyFromFocusEdit(false); }
    void PasteIntoFocus() override { PasteIntoFocusEdit(); }
  } services;
  app_.SetServices(&services);
  // Texts count from 0 and end at a "*eor*" line: "null" is text 0 and "eins" is text 1.
  EXPECT_TRUE(commands_.OnCommand(kCmdFirstPasteShortcut + 1));
  EXPECT_EQ(edit_->text(), "eins");
  edit_->setText("neu");
  edit_->selectAll();
  // The file holds only texts 0 and 1, so this stores the selection in a slot the file did not
  // fill.
  EXPECT_TRUE(commands_.OnCommand(kCmdFirstStoreShortcut + 2));
  EXPECT_EQ(app_.Shortcuts()[2], "neu");
  // The local services object dies with this test while app_ lives on in the fixture, so the
  // fixture's own services must be put back first.
  app_.SetServices(&services_);
}

}  // namespace
}  // namespace jobtest
