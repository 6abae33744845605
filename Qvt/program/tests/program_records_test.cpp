// A person maintains the demo's customers in the runtime program, run in-process under
// offscreen Qt through QvtMain: logs on, opens "Kunden", types a new customer's number
// and answers nothing but the keys and buttons a person would use, saves, changes and
// saves again, finds the customer by the number and deletes it after the question. The
// windows are kept as screenshots/qvt_customer_*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/key_seams.h"
#include "Qvt/keys/key_highlight.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/fkey_bar.h"
#include "Qvt/jobs/app_commands.h"
#include "Qvt/jobs/macro_dialogs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/shortcut_file.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"
#include "testsupport/pdf_text.h"
#include "testsupport/x_server.h"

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

// A macro started from "Makros" while the number field has the focus types a customer's
// number and Enter: its key steps reach that field once the dialog has gone, and the
// customer is read.
void ReadACustomerByAMacro(CMainFrame& frame, const std::string& folder) {
  CloseAtEnd closing{frame};
  Customers customers;
  ASSERT_NO_FATAL_FAILURE(OpenCustomers(frame, closing, customers));
  ASSERT_NO_FATAL_FAILURE(TypeNumber(frame, customers, ""));
  const std::string macros = folder + "/Makros";
  std::filesystem::create_directories(macros);
  std::ofstream(macros + "/KUNDE.MAC", std::ios::binary) << "K:Kunde 101\r\nTASTE:\"101\",Enter\r\nK:\r\n";
  const auto start = programtest::AnswerWhenShown<CMakroDlg>([](CMakroDlg* dialog) {
    auto* list = dialog->findChild<QListWidget*>();
    const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("KUNDE"), Qt::MatchFixedString);
    QStringList listed;
    for (int row = 0; row < list->count(); ++row) listed << list->item(row)->text();
    EXPECT_EQ(found.size(), 1) << listed.join(QLatin1Char(',')).toStdString();
    if (found.size() != 1) {
      dialog->reject();
      return;
    }
    list->setCurrentItem(found.front());
    qvtwin::FindControlAs<QPushButton>(dialog, CMakroDlg::kStart)->click();
  });
  frame.ExecuteCommand(kCmdMacros);
  ASSERT_TRUE(WaitFor([&] { return customers.verw->Record().status == 2; })) << customers.verw->Record().status;
  ASSERT_TRUE(customers.Idle());
  QApplication::processEvents();
  EXPECT_EQ(Shown(*customers.number), "101");
  EXPECT_EQ(Shown(*customers.name), "M\xFCller");
}

// Runs a program on the X display of the child's environment and waits for it (a minute
// at most); true when it ended with 0.
bool RunTool(const std::vector<std::string>& argv) {
  std::optional<platform::ChildProcess> tool = platform::ChildProcess::Start(argv, platform::ProcessOptions{});
  if (!tool.has_value()) return false;
  if (tool->Wait(platform::Milliseconds(60000)) == platform::WaitResult::kTimedOut) {
    (void)tool->Kill();
    tool->Wait();
    return false;
  }
  return tool->ExitCode() == 0;
}

// Slot 3 of the user's shortcut file (in the user's folder of firm 0); "" while there is
// none.
CString StoredSlotThree(const std::string& folder) {
  std::error_code failed;
  for (const auto& user : std::filesystem::directory_iterator(folder + "/Mandant0", failed)) {
    std::ifstream in(user.path() / "SHORTKEY.TXT", std::ios::binary);
    if (!in) continue;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ShortcutTexts texts;
    DecodeShortcutFile(bytes, texts);
    return texts[3];
  }
  return {};
}

// The keyboard layout of the X display (setxkbmap's query), "" when it cannot be read.
std::string DisplayLayout(const std::string& display) {
  const std::string query = testsupport::CommandOutput("setxkbmap -display '" + display + "' -query 2>/dev/null");
  const std::size_t at = query.find("layout:");
  if (at == std::string::npos) return {};
  const std::size_t first = query.find_first_not_of(' ', at + 7);
  return query.substr(first, query.find('\n', first) - first);
}

// The number field holds "101", selected; Ctrl+Shift+3 typed through the X server stores
// it into slot 3, and Ctrl+3 pastes it into the emptied field while the clipboard holds
// something else. Answers 0 when both did, else the number of the step that failed.
int StoreAndPasteThroughX(CMainFrame& frame, const std::string& folder) {
  CloseAtEnd closing{frame};
  Customers customers;
  OpenCustomers(frame, closing, customers);
  if (customers.number == nullptr) return 2;
  TypeNumber(frame, customers, "101");
  customers.number->selectAll();
  // The keys of the X server go to the active window's focus.
  if (!WaitFor([&] { return QApplication::activeWindow() == &frame && customers.number->hasFocus(); })) return 3;
  if (!RunTool({testsupport::FindProgram("xdotool"), "key", "--clearmodifiers", "ctrl+shift+3"})) return 4;
  if (!WaitFor([&] { return StoredSlotThree(folder) == "101"; })) return 5;
  customers.number->clear();
  QApplication::clipboard()->setText(QStringLiteral("999"));
  if (!RunTool({testsupport::FindProgram("xdotool"), "key", "--clearmodifiers", "ctrl+3"})) return 6;
  if (!WaitFor([&] { return customers.number->text() == QStringLiteral("101"); })) return 7;
  return 0;
}

// The child: the program on the X display it was given, logged on as "demo".
QVT_TEST_CHILD(shortcut_keys_through_x) {
  programtest::PrepareProgramTest();
  const std::string folder = args.at(0);
  int result = 1;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + folder, [&](CMainFrame& frame) { result = StoreAndPasteThroughX(frame, folder); });
  return run.used && run.exitCode == 0 ? result : 10 + result;
}

class ProgramRecords : public programtest::DemoProgramTest {};

// Ctrl+Shift+3 and Ctrl+3 as a German and an English keyboard send them through an X
// server: Shift makes the "3" a "§" or a "#", and still slot 3 is stored and pasted.
TEST_F(ProgramRecords, CtrlShiftThreeThroughTheXServerStoresSlotThreeAndCtrlThreePastesIt) {
  if (testsupport::PrivateXServer::Program().empty() || testsupport::FindProgram("xdotool").empty() ||
      testsupport::FindProgram("setxkbmap").empty())
    GTEST_SKIP() << "Xvfb, xdotool or setxkbmap missing: the keys are typed on a display of the test's own";
  demo::WriteDemoRecords(installation_.Folder());
  for (const std::string layout : {"de", "us"}) {
    SCOPED_TRACE(layout);
    for (const auto& user : std::filesystem::directory_iterator(installation_.Folder() + "/Mandant0")) {
      std::error_code none;
      if (user.is_directory()) std::filesystem::remove(user.path() / "SHORTKEY.TXT", none);
    }
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    platform::ProcessOptions options;
    options.environment = {{"DISPLAY", server.Display()}};
    std::optional<platform::ChildProcess> keyboard = platform::ChildProcess::Start(
        {testsupport::FindProgram("setxkbmap"), "-display", server.Display(), layout}, options);
    ASSERT_TRUE(keyboard.has_value());
    ASSERT_EQ(keyboard->Wait(platform::Milliseconds(60000)), platform::WaitResult::kSignalled);
    ASSERT_EQ(keyboard->ExitCode(), 0);
    // Some X servers keep the layout they started with; the scan codes of both layouts are
    // also fed to the accelerator table in its own test.
    if (DisplayLayout(server.Display()) != layout) {
      std::printf("Die Tastaturbelegung %s l\xC3\xA4sst sich auf diesem X-Server nicht einstellen\n", layout.c_str());
      continue;
    }
    options.environment.emplace_back("QT_QPA_PLATFORM", "xcb");
    options.pipe_output = true;
    options.error_to_output = true;
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
        testsupport::TiedToThisProcess(testsupport::ChildArgv("shortcut_keys_through_x", {installation_.Folder()})),
        options);
    ASSERT_TRUE(child.has_value());
    std::string said;
    for (std::string line; child->ReadOutputLine(&line);) said += line + "\n";
    ASSERT_EQ(child->Wait(platform::Milliseconds(120000)), platform::WaitResult::kSignalled) << said;
    EXPECT_EQ(child->ExitCode(), 0) << said;
    EXPECT_EQ(StoredSlotThree(installation_.Folder()), "101");
  }
}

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

TEST_F(ProgramRecords, AMacrosKeyStepsTypeACustomersNumberAndReadTheCustomer) {
  demo::WriteDemoRecords(installation_.Folder());  // the demo's customers
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [this](CMainFrame& frame) { ReadACustomerByAMacro(frame, installation_.Folder()); });
  EXPECT_EQ(run.exitCode, 0);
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
