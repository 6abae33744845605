// A person maintains the demo's customers in the runtime program, run in-process under
// offscreen Qt through QvtMain: logs on, opens "Kunden", types a new customer's number
// and answers nothing but the keys and buttons a person would use, saves, changes and
// saves again, finds the customer by the number and deletes it after the question. The
// windows are kept as screenshots/qvt_customer_*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/keys/key_highlight.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace customertest {

using namespace std::chrono_literals;
using programtest::FindTopLevel;
using programtest::Screenshot;



bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

using programtest::ButtonOf;
using programtest::Shown;

// Closes the frame however the person's steps end, so that the program's loop ends.
struct CloseAtEnd {
  CMainFrame& frame;
  QVTVerw* verw = nullptr;
  ~CloseAtEnd() {
    if (verw != nullptr) {
      verw->State().SetChanged(false);
      verw->Closing().SetConfirmed(true);
    }
    frame.close();
  }
};

// The customers' window opened from the navigation pane, in key entry, and its fields.
struct Customers {
  AppWindow* window = nullptr;
  QVTVerw* verw = nullptr;
  QVTFieldEdit* number = nullptr;
  QVTFieldEdit* name = nullptr;
  QVTFieldEdit* town = nullptr;
  bool Idle() const { return WaitFor([&] { return window->GetPendingCount() == 0; }); }
};

void OpenCustomers(CMainFrame& frame, CloseAtEnd& closing, Customers& customers) {
  if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame.Navi(), nullptr);
  auto& tree = frame.Navi()->Tree();
  QTreeWidgetItem* entry = nullptr;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->text(0) == QStringLiteral("Kunden")) entry = tree.topLevelItem(i);
  ASSERT_NE(entry, nullptr);
  frame.runEntry(*tree.EntryToRun(entry));
  AppWindow*& window = customers.window;
  ASSERT_TRUE(WaitFor([&] {
    for (QMdiSubWindow* sub : frame.Area().subWindowList())
      if (auto* found = dynamic_cast<AppWindow*>(sub); found != nullptr && found->isVisible()) window = found;
    return window != nullptr;
  }));
  customers.verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(customers.verw, nullptr);
  ASSERT_NE(controls, nullptr);
  closing.verw = customers.verw;
  ASSERT_TRUE(WaitFor([&] { return customers.verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(customers.Idle());
  customers.number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdnr"));
  customers.name = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdname"));
  customers.town = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdort"));
  ASSERT_NE(customers.number, nullptr);
  ASSERT_NE(customers.name, nullptr);
  ASSERT_NE(customers.town, nullptr);
}

// Types into the number field once it has the focus, as under the person's hand.
void TypeNumber(CMainFrame& frame, const Customers& customers, const char* text) {
  ASSERT_TRUE(customers.Idle());
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(customers.window);
    customers.number->setFocus();
    return customers.number->hasFocus();
  }));
  customers.number->selectAll();
  QTest::keyClicks(customers.number, text);
  ASSERT_TRUE(customers.Idle());
}

// What the person does once the frame is up.
void MaintainACustomer(CMainFrame& frame) {
  CloseAtEnd closing{frame};
  Customers customers;
  ASSERT_NO_FATAL_FAILURE(OpenCustomers(frame, closing, customers));
  AppWindow* window = customers.window;
  QVTVerw* verw = customers.verw;
  QVTFieldEdit* number = customers.number;
  QVTFieldEdit* name = customers.name;
  QVTFieldEdit* town = customers.town;
  auto idle = [&] { return customers.Idle(); };
  auto click = [&](const char* label) {
    ASSERT_TRUE(idle());
    const int button = ButtonOf(*window->FKeys(), label);
    ASSERT_NE(button, 0) << label;
    QTest::mouseClick(window->FKeys()->Button(button), Qt::LeftButton);
  };
  auto typeKey = [&](const char* text) {
    ASSERT_NO_FATAL_FAILURE(TypeNumber(frame, customers, text));
    QTest::keyClick(number, Qt::Key_Return);
  };

  // A number not there yet: free entry ("ERFA."), name and town typed, saved.
  typeKey("4711");
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 1; }));
  click("ERFA.");
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDataEntry; }));
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  name->setFocus();
  QTest::keyClicks(name, "Meier");
  town->setFocus();
  QTest::keyClicks(town, "Ulm");
  click("SPEIC");
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry && verw->Record().status == 2; }));
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  EXPECT_EQ(Shown(*name), "Meier");
  EXPECT_TRUE(Screenshot(frame, "qvt_customer_saved"));

  // Changed under its lock and saved again.
  click("ND.");  // " ÄND."
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDataEntry; }));
  ASSERT_TRUE(idle());
  town->setFocus();
  town->selectAll();
  QTest::keyClicks(town, "Bonn");
  click("SPEIC");
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry && verw->Record().status == 2; }));

  // Changed again, "Kiel" typed without Enter, then Escape: the demo asks before unsaved
  // data goes; "Ja" drops the typed text with the change.
  click("ND.");
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDataEntry; }));
  ASSERT_TRUE(idle());
  town->setFocus();
  town->selectAll();
  QTest::keyClicks(town, "Kiel");
  QString discardQuestion;
  const auto discard = programtest::AnswerWhenShown<QMessageBox>([&](QMessageBox* box) {
    discardQuestion = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  QTest::keyClick(town, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  EXPECT_EQ(discardQuestion, QString::fromUtf8("Daten sind nicht gespeichert ! Trotzdem abbrechen ?"));
  EXPECT_EQ(Shown(*town), "");
  EXPECT_FALSE(verw->Links().Questions().IsChanged());

  // Found again by its number after Escape emptied the fields.
  ASSERT_TRUE(idle());
  QTest::keyClick(number, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 0; }));
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  EXPECT_EQ(Shown(*name), "");
  typeKey("4711");
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 2; }))
      << verw->Record().status;
  ASSERT_TRUE(idle());
  QApplication::processEvents();
  EXPECT_EQ(Shown(*name), "Meier");
  EXPECT_EQ(Shown(*town), "Bonn");
  EXPECT_TRUE(Screenshot(frame, "qvt_customer_found"));

  // Deleted after "Satz löschen ?", answered Yes when the question is up.
  QString question;
  const auto answer = programtest::AnswerWhenShown<QMessageBox>([&](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  click("LOES.");
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 0 && !question.isEmpty(); }));
  EXPECT_EQ(question, QString::fromUtf8("Satz löschen ?"));
  typeKey("4711");  // gone: the number is free again
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 1; }));
  ASSERT_TRUE(idle());
}

// The customer number holds whole numbers from 1 on: "1,5" and "-5" are refused with
// the reason when Enter would read by them; the field keeps the focus and the typed
// text, and no customer is read, until the person types a number it holds.
void RefuseNumbersTheFieldCannotHold(CMainFrame& frame) {
  CloseAtEnd closing{frame};
  Customers customers;
  ASSERT_NO_FATAL_FAILURE(OpenCustomers(frame, closing, customers));
  const struct {
    const char* typed;
    const char* reason;
  } cases[] = {
      {"1,5", "Das Feld nimmt nur ganze Zahlen auf."},
      {"-5", "Das Feld nimmt keine negativen Zahlen auf."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NO_FATAL_FAILURE(TypeNumber(frame, customers, c.typed));
    QString reason;
    const auto answer = programtest::AnswerWhenShown<QMessageBox>([&](QMessageBox* box) {
      reason = box->text();
      box->accept();
    });
    QTest::keyClick(customers.number, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !reason.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    ASSERT_TRUE(customers.Idle());
    QApplication::processEvents();
    EXPECT_EQ(customers.verw->Record().status, 0) << "a customer was read";
    EXPECT_EQ(Shown(*customers.number), c.typed);
    EXPECT_EQ(Shown(*customers.name), "");
    // The frame's focus stays in the field (the frame itself is active again once the
    // desktop says so).
    EXPECT_TRUE(WaitFor([&] { return frame.focusWidget() == customers.number; }));
  }
  // A whole number is read as before.
  ASSERT_NO_FATAL_FAILURE(TypeNumber(frame, customers, "4712"));
  QTest::keyClick(customers.number, Qt::Key_Return);
  EXPECT_TRUE(WaitFor([&] { return customers.verw->Record().status == 1; })) << customers.verw->Record().status;
}

// A customer entered under an empty number is not saved: "SPEIC" names the number's
// range in message 12 and the entry goes on.
void RefuseAnEmptyNumberOnSaving(CMainFrame& frame) {
  CloseAtEnd closing{frame};
  Customers customers;
  ASSERT_NO_FATAL_FAILURE(OpenCustomers(frame, closing, customers));
  QVTVerw* verw = customers.verw;
  auto click = [&](const char* label) {
    ASSERT_TRUE(customers.Idle());
    const int button = ButtonOf(*customers.window->FKeys(), label);
    ASSERT_NE(button, 0) << label;
    QTest::mouseClick(customers.window->FKeys()->Button(button), Qt::LeftButton);
  };
  ASSERT_NO_FATAL_FAILURE(TypeNumber(frame, customers, ""));
  QTest::keyClick(customers.number, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return verw->Record().status == 1; }));
  click("ERFA.");
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDataEntry; }));
  ASSERT_TRUE(customers.Idle());
  customers.name->setFocus();
  QTest::keyClicks(customers.name, "Ohne Nummer");
  // The numbered message is the program's own message window: its texts are read.
  QString reason;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || !reason.isEmpty()) return;
    for (QLabel* label : box->findChildren<QLabel*>()) reason += label->text();
    box->accept();
  });
  answer.start(20);
  click("SPEIC");
  ASSERT_TRUE(WaitFor([&] { return !reason.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
  ASSERT_TRUE(customers.Idle());
  EXPECT_EQ(reason, QString::fromUtf8("Die Eingabe ist nicht zulässig. 1\\999999"));
  EXPECT_EQ(verw->State().Mode(), verwmode::kDataEntry);
  EXPECT_NE(verw->Record().status, 2) << "a customer without number was saved";
  const auto discard = programtest::AnswerWhenShown<QMessageBox>([](QMessageBox* box) {
    box->button(QMessageBox::Yes)->click();
  });
  QTest::keyClick(customers.name, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(customers.Idle());
}

// F4 in the number field shows the customers' info list; left with Escape, the person
// goes on in the customers' window (not in the navigation pane beside it).
void LeaveTheInfoList(CMainFrame& frame) {
  CloseAtEnd closing{frame};
  Customers customers;
  ASSERT_NO_FATAL_FAILURE(OpenCustomers(frame, closing, customers));
  ASSERT_NO_FATAL_FAILURE(TypeNumber(frame, customers, ""));
  // Escape until the list has gone: one pressed while it still fills may be its own.
  bool listShown = false;
  QTimer leave;
  QObject::connect(&leave, &QTimer::timeout, [&] {
    if (CFinfoDlg* list = programtest::FindShown<CFinfoDlg>()) {
      listShown = true;
      QTest::keyClick(list, Qt::Key_Escape);
    }
  });
  leave.start(50);
  QTest::keyClick(customers.number, Qt::Key_F4);
  ASSERT_TRUE(WaitFor([&] { return listShown && QApplication::activeModalWidget() == nullptr; }));
  ASSERT_TRUE(customers.Idle());
  EXPECT_TRUE(WaitFor([&] { return frame.Area().activeSubWindow() == customers.window; }));
}

// Key entry steps through the customers' keys: the number and the name are highlighted
// as keys, only they take input; Tab goes to the name's key and Enter finds a customer
// by the name typed there; Shift+Tab goes back to the number's key. Changing the record
// leaves key entry, and the keys lose their highlight.
void FindACustomerByTheNameKey(CMainFrame& frame) {
  CloseAtEnd closing{frame};
  Customers customers;
  ASSERT_NO_FATAL_FAILURE(OpenCustomers(frame, closing, customers));
  AppWindow* window = customers.window;
  ASSERT_NE(window->KeyMode(), nullptr);
  EXPECT_TRUE(window->KeyMode()->IsKeyMode());
  EXPECT_EQ(window->KeyMode()->CurrentKey(), 1);
  EXPECT_TRUE(window->IsFieldHighlighted("kdnr"));
  EXPECT_TRUE(window->IsFieldHighlighted("kdname"));
  EXPECT_FALSE(window->IsFieldHighlighted("kdort"));
  EXPECT_EQ(customers.number->EditState(), fieldcode::kEditable);
  EXPECT_EQ(customers.name->EditState(), fieldcode::kEditable);
  EXPECT_EQ(customers.town->EditState(), fieldcode::kLocked);
  EXPECT_TRUE(HasKeyHighlight(*customers.number));
  EXPECT_TRUE(HasKeyHighlight(*customers.name));
  EXPECT_FALSE(HasKeyHighlight(*customers.town));

  // A click into a key field reports it to the maintenance, which shows that field's key.
  QTest::mouseClick(customers.name, Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return window->KeyMode()->CurrentKey() == 2; }));
  EXPECT_EQ(customers.verw->Record().keyNumber, 2);
  QTest::mouseClick(customers.number, Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return window->KeyMode()->CurrentKey() == 1; }));
  EXPECT_EQ(customers.verw->Record().keyNumber, 1);

  ASSERT_NO_FATAL_FAILURE(TypeNumber(frame, customers, ""));
  QTest::keyClick(customers.number, Qt::Key_Tab);
  EXPECT_EQ(window->KeyMode()->CurrentKey(), 2);
  EXPECT_TRUE(WaitFor([&] { return frame.focusWidget() == customers.name; }));
  QTest::keyClicks(customers.name, "Schulze");
  QTest::keyClick(customers.name, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return customers.verw->Record().status == 2; })) << customers.verw->Record().status;
  ASSERT_TRUE(customers.Idle());
  QApplication::processEvents();
  EXPECT_EQ(customers.verw->Record().keyNumber, 2);
  EXPECT_EQ(Shown(*customers.number), "102");
  EXPECT_EQ(Shown(*customers.town), "Kempten");
  EXPECT_TRUE(Screenshot(frame, "qvt_customer_name_key"));

  // Back to the number's key, its field focused.
  EXPECT_TRUE(WaitFor([&] { return frame.focusWidget() == customers.name; }));
  QTest::keyClick(customers.name, Qt::Key_Backtab, Qt::ShiftModifier);  // as Shift+Tab comes
  EXPECT_EQ(window->KeyMode()->CurrentKey(), 1);
  EXPECT_TRUE(WaitFor([&] { return frame.focusWidget() == customers.number; }));

  ASSERT_TRUE(customers.Idle());
  QTest::mouseClick(window->FKeys()->Button(ButtonOf(*window->FKeys(), "ND.")), Qt::LeftButton);  // " ÄND."
  ASSERT_TRUE(WaitFor([&] { return customers.verw->State().Mode() == verwmode::kDataEntry; }));
  ASSERT_TRUE(customers.Idle());
  EXPECT_FALSE(window->KeyMode()->IsKeyMode());
  EXPECT_FALSE(HasKeyHighlight(*customers.number));
  EXPECT_FALSE(HasKeyHighlight(*customers.name));
}

class ProgramRecords : public programtest::DemoProgramTest {};

TEST_F(ProgramRecords, ACustomerIsEnteredChangedFoundAndDeleted) {
  const programtest::ProgramRun run =
      programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) { MaintainACustomer(frame); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
}

TEST_F(ProgramRecords, ANumberFieldRefusesWhatItCannotHold) {
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [](CMainFrame& frame) { RefuseNumbersTheFieldCannotHold(frame); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
}

TEST_F(ProgramRecords, ACustomerWithoutNumberIsNotSaved) {
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [](CMainFrame& frame) { RefuseAnEmptyNumberOnSaving(frame); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.used);
}

TEST_F(ProgramRecords, TheInfoListLeavesTheCustomersWindowActive) {
  const programtest::ProgramRun run =
      programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) { LeaveTheInfoList(frame); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.loggedOn);
  EXPECT_TRUE(run.used);
}

TEST_F(ProgramRecords, KeyEntryStepsToTheNameKeyAndFindsACustomerByName) {
  demo::WriteDemoRecords(installation_.Folder());  // the demo's customers
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [](CMainFrame& frame) { FindACustomerByTheNameKey(frame); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.used);
}

}  // namespace customertest
