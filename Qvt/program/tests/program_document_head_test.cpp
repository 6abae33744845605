// The invoice head of the demo's "Belege" before a document is started, through QvtMain
// under offscreen Qt: only its number takes input, "Kunde" takes it once F2 began the
// invoice, and Enter in "Kunde" names in its message the number that was looked for.
// After an invoice is stored the head waits on the next number as empty as at the start,
// with the focus in the number. And an application opened through "Anwendung",
// "Öffnen..." while another application's window is active comes up as the active window
// on top.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_data.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace documentheadtest {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

// Opens the application list's entry of job 1 by its name; the window once it waits in
// key entry, null when it did not come.
AppWindow* OpenEntry(CMainFrame& frame, const char* name) {
  AppRecordList entries;
  ReadAppRecordListByJob(entries, 1, 1);
  for (const AppRecord& entry : entries)
    if (entry.name == name) frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  AppWindow* window = nullptr;
  const bool shown = WaitFor([&] {
    window = dynamic_cast<AppWindow*>(frame.Area().activeSubWindow());
    if (window == nullptr || !window->isVisible() || !window->windowTitle().startsWith(QString::fromLatin1(name))) return false;
    auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
    return verw != nullptr && verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0;
  });
  return shown ? window : nullptr;
}

QVTFieldEdit* FieldOf(AppWindow& window, const char* control) {
  auto* controls = dynamic_cast<WindowPageControls*>(window.Controls());
  return controls != nullptr ? dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf(control)) : nullptr;
}

// The texts of the boxes shown while it lives, each answered with OK.
struct Boxes {
  Boxes() {
    QObject::connect(&poll, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      std::string text;
      for (QLabel* label : box->findChildren<QLabel*>()) text += qvtwin::FromQString(label->text());
      texts.push_back(text);
      box->accept();
    });
    poll.start(20);
  }
  std::vector<std::string> texts;
  QTimer poll;
};

void EnterANameInTheInvoiceHead(CMainFrame& frame, std::vector<std::string>& shown) {
  AppWindow* window = OpenEntry(frame, "Belege");
  ASSERT_NE(window, nullptr);
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  QVTTabWnd& tabs = *window->Tabs();
  int invoices = -1;
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.tabText(i).contains(QStringLiteral("1-Rechnung"))) invoices = i;
  ASSERT_GT(invoices, 0);
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(invoices).center());
  ASSERT_TRUE(WaitFor([&] {
    return verw->State().Function() == 1 && verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0;
  }));
  QVTFieldEdit* number = FieldOf(*window, "zzbknr");
  QVTFieldEdit* customer = FieldOf(*window, "zzbkname");
  ASSERT_NE(number, nullptr);
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(programtest::Shown(*number), "1000");  // the number the next invoice gets
  Boxes boxes;
  QTest::mouseClick(customer, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return window->GetPendingCount() == 0; }));
  // Before a document is begun only its key takes input: the name typed goes nowhere.
  EXPECT_FALSE(number->isReadOnly());
  EXPECT_TRUE(customer->isReadOnly());
  QTest::keyClicks(customer, "Meier");
  EXPECT_EQ(programtest::Shown(*customer), "");
  QTest::keyClick(customer, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] {
    return !boxes.texts.empty() && verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0;
  }));
  shown = boxes.texts;
  // F2 begins the invoice: now its head takes the name; Escape drops it again once the
  // demo's question about the unsaved name is answered "Ja".
  QTest::keyClick(number, Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDocument && window->GetPendingCount() == 0; }));
  EXPECT_FALSE(customer->isReadOnly());
  customer->setFocus();
  QTest::keyClicks(customer, "Meier");
  EXPECT_EQ(programtest::Shown(*customer), "Meier");
  boxes.poll.stop();
  QString question;
  const auto answer = programtest::AnswerWhenShown<QMessageBox>([&](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  QTest::keyClick(customer, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0; }));
  EXPECT_EQ(question, QString::fromUtf8("Daten sind nicht gespeichert ! Trotzdem abbrechen ?"));
  boxes.poll.start(20);
  EXPECT_TRUE(customer->isReadOnly());
}

// The invoice number is a whole number: "12.5*3" typed into it stays as typed and is
// refused with the mask's message on Enter, before any invoice is looked for.
void KeyANonNumberAsTheInvoiceNumber(CMainFrame& frame, std::vector<std::string>& shown, std::string& kept) {
  AppWindow* window = OpenEntry(frame, "Belege");
  ASSERT_NE(window, nullptr);
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  QVTTabWnd& tabs = *window->Tabs();
  QTest::keyClick(&tabs, Qt::Key_1, Qt::AltModifier);
  ASSERT_TRUE(WaitFor([&] {
    return verw->State().Function() == 1 && verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0;
  }));
  QVTFieldEdit* number = FieldOf(*window, "zzbknr");
  ASSERT_NE(number, nullptr);
  Boxes boxes;
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(window);
    number->setFocus();
    return number->hasFocus();
  }));
  number->selectAll();
  QTest::keyClicks(number, "12.5*3");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return !boxes.texts.empty() && window->GetPendingCount() == 0; }));
  shown = boxes.texts;
  kept = programtest::Shown(*number);
  EXPECT_EQ(verw->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(verw->Record().status, 0);
}

// What the head's fields show, by their symbols.
struct HeadLook {
  std::string number;
  std::string customer;
  std::string total;
  bool operator==(const HeadLook&) const = default;
};

std::ostream& operator<<(std::ostream& out, const HeadLook& look) {
  return out << "{" << look.number << " | " << look.customer << " | " << look.total << "}";
}

// The item of the head's first page that the symbol names; null when there is none.
CPrintData* PageItem(QVTVerw& verw, const char* symbol) {
  for (const auto& group : verw.ScreenMask().Document()->GetGroups()) {
    if (group->ID() != kGroupScreenPage) continue;
    for (const auto& item : group->GetItemList())
      if (item->GetSymbol() == symbol) return item->IsCPrintData();
  }
  return nullptr;
}

std::string Trimmed(const CString& text) {
  std::string value = text.c_str();
  value.erase(0, value.find_first_not_of(' '));
  return value.substr(0, value.find_last_not_of(' ') + 1);
}

struct InvoiceHead {
  AppWindow* window = nullptr;
  QVTVerw* verw = nullptr;
  QVTFieldEdit* number = nullptr;
  QVTFieldEdit* customer = nullptr;
  CPrintData* total = nullptr;  // drawn on the page, no control

  std::string TotalShown() const {
    CItemLock hold(total->Lock());
    return Trimmed(total->GetText());
  }
  HeadLook Look() const { return {programtest::Shown(*number), programtest::Shown(*customer), TotalShown()}; }
  // What the screen shows where the total is drawn: the frame's painted picture, not a
  // new drawing of the item (a part of the window that is never repainted keeps what it
  // showed before).
  QImage TotalOnScreen() const {
    QApplication::processEvents();
    QWidget* area = window->ClientArea();
    QWidget* top = area->window();
    const QRect place = window->DeviceRect(total->Frame().GetBounds()).normalized();
    const QPoint at = area->mapTo(top, place.topLeft());
    return top->screen()->grabWindow(top->winId(), at.x(), at.y(), place.width(), place.height()).toImage();
  }
  bool WaitsIn(int mode) const {
    return WaitFor([&] { return verw->State().Mode() == mode && window->GetPendingCount() == 0; });
  }
  // The key a person presses, where the focus is.
  void Press(Qt::Key key) const {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : static_cast<QWidget*>(number), key);
  }
};

// Text into the line window's editor, then Enter; empty text takes what the field holds.
void KeyInLine(const InvoiceHead& head, QVTPosWnd& lines, const char* text) {
  ASSERT_TRUE(WaitFor([&] { return lines.InPlaceEditor() != nullptr && head.window->GetPendingCount() == 0; }));
  QLineEdit* editor = lines.InPlaceEditor();
  if (*text != '\0') {
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return head.window->GetPendingCount() == 0; }));
}

// "Belege", tab "1-Rechnung": an invoice for customer 101 with one line, article 2001 three
// times, stored with F10 F10 as a person keys it. What the head showed in key entry before,
// after the store, after F2 on the next number and after Escape from there; whether the
// focus was in the number after the store and after Escape.
struct AfterStore {
  HeadLook atStart;
  QImage totalAtStart;
  bool totalDrawnWhenStored = false;  // the screen showed a total other than at the start
  bool totalClearedAfterStore = false;  // the screen showed the start's total again
  HeadLook closing;
  HeadLook afterStore;
  HeadLook begun;
  HeadLook afterEscape;
  bool numberFocusedAfterStore = false;
  bool numberFocusedAfterEscape = false;
  std::vector<std::string> boxes;
};

void StoreAnInvoiceAndLookAtTheHead(CMainFrame& frame, AfterStore& seen) {
  InvoiceHead head;
  head.window = OpenEntry(frame, "Belege");
  ASSERT_NE(head.window, nullptr);
  head.verw = dynamic_cast<QVTVerw*>(head.window->GetApp()->Running());
  QVTTabWnd& tabs = *head.window->Tabs();
  int invoices = -1;
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.tabText(i).contains(QStringLiteral("1-Rechnung"))) invoices = i;
  ASSERT_GT(invoices, 0);
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(invoices).center());
  ASSERT_TRUE(WaitFor([&] { return head.verw->State().Function() == 1; }));
  ASSERT_TRUE(head.WaitsIn(verwmode::kKeyEntry));
  head.number = FieldOf(*head.window, "zzbknr");
  head.customer = FieldOf(*head.window, "zzbkname");
  head.total = PageItem(*head.verw, "zzbksumme");
  ASSERT_NE(head.number, nullptr);
  ASSERT_NE(head.customer, nullptr);
  ASSERT_NE(head.total, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    head.number->setFocus();
    return head.number->hasFocus();
  }));
  seen.atStart = head.Look();
  seen.totalAtStart = head.TotalOnScreen();
  Boxes boxes;

  // F2, the customer, F4 to the lines, one line, F10 F10.
  head.Press(Qt::Key_F2);
  ASSERT_TRUE(head.WaitsIn(verwmode::kDocument));
  ASSERT_TRUE(WaitFor([&] { return head.customer->hasFocus(); }));
  QTest::keyClicks(head.customer, "101");
  head.Press(Qt::Key_F4);
  QVTPosWnd* lines = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return head.verw->State().Mode() == verwmode::kLines && lines != nullptr && lines->InPlaceEditor() != nullptr &&
           head.window->GetPendingCount() == 0;
  }));
  KeyInLine(head, *lines, "2001");
  ASSERT_TRUE(WaitFor([&] { return head.verw->State().Mode() == verwmode::kLineField; }));
  KeyInLine(head, *lines, "");  // the article's name
  KeyInLine(head, *lines, "3");
  ASSERT_NE(lines->InPlaceEditor(), nullptr);
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_F10);  // the rest of the line
  ASSERT_TRUE(head.WaitsIn(verwmode::kLines));
  ASSERT_TRUE(WaitFor([&] { return lines->InPlaceEditor() != nullptr; }));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_F10);  // out of the lines
  ASSERT_TRUE(head.WaitsIn(verwmode::kDocumentClose));
  seen.closing = head.Look();
  seen.totalDrawnWhenStored = WaitFor([&] { return head.TotalOnScreen() != seen.totalAtStart; });
  head.Press(Qt::Key_F10);  // stores
  ASSERT_TRUE(head.WaitsIn(verwmode::kKeyEntry));
  QApplication::processEvents();
  seen.afterStore = head.Look();
  seen.totalClearedAfterStore = WaitFor([&] { return head.TotalOnScreen() == seen.totalAtStart; });
  seen.numberFocusedAfterStore = head.number->hasFocus();

  // A new invoice on the next number begins empty; Escape leaves it as empty again.
  head.Press(Qt::Key_F2);
  ASSERT_TRUE(head.WaitsIn(verwmode::kDocument));
  seen.begun = head.Look();
  head.Press(Qt::Key_Escape);
  ASSERT_TRUE(head.WaitsIn(verwmode::kKeyEntry));
  QApplication::processEvents();
  seen.afterEscape = head.Look();
  seen.numberFocusedAfterEscape = head.number->hasFocus();
  seen.boxes = boxes.texts;
}

// "Kunden", then its list from "Listen", "Kundenliste", then "Belege" chosen in
// "Anwendung", "Öffnen...": the window opened last is the active one, on top. The list's
// key entry, started late by its application (a busy machine), does not pull the list in
// front: its field takes the keyboard once the person activates the list. The documents'
// info list (F4), left again, leaves the windows in their order.
struct OverTheList {
  QString active;
  QStringList stackedBefore;
  QString activeAfterLateKeyEntry;
  bool numberKeptAfterLateKeyEntry = false;
  QStringList stackedAfter;
  bool lateFieldFocusedOnActivation = false;
};

// The titles of the area's windows from bottom to top.
QStringList Stacking(CMainFrame& frame) {
  QStringList titles;
  for (QMdiSubWindow* window : frame.Area().subWindowList(QMdiArea::StackingOrder))
    if (window->isVisible()) titles << window->windowTitle();
  return titles;
}

void OpenFromTheChooserOverTheList(CMainFrame& frame, OverTheList& seen) {
  ASSERT_NE(OpenEntry(frame, "Kunden"), nullptr);
  AppRecordList lists;
  ReadAppRecordListByJob(lists, 2, 255);
  ASSERT_EQ(lists.size(), 1u);
  frame.runEntry(lists.front());
  AppWindow* list = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    list = dynamic_cast<AppWindow*>(frame.Area().activeSubWindow());
    return list != nullptr && list->windowTitle().startsWith(QStringLiteral("Kundenliste"));
  }));
  QTimer choose;  // the chooser's modal loop runs inside the command
  QObject::connect(&choose, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* list = chooser != nullptr ? chooser->findChild<QListWidget*>() : nullptr;
    if (list == nullptr) return;
    choose.stop();
    const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("Belege"), Qt::MatchExactly);
    if (!found.isEmpty()) list->setCurrentItem(found.front());
    chooser->accept();
  });
  choose.start(20);
  frame.ExecuteCommand(mainframe::kCmdOpenApplication);
  AppWindow* documents = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QMdiSubWindow* sub : frame.Area().subWindowList())
      if (sub->windowTitle().startsWith(QStringLiteral("Belege")) && sub->isVisible()) documents = dynamic_cast<AppWindow*>(sub);
    return documents != nullptr && documents->GetPendingCount() == 0;
  }));
  QApplication::processEvents();
  if (QMdiSubWindow* shown = frame.Area().activeSubWindow()) seen.active = shown->windowTitle();
  seen.stackedBefore = Stacking(frame);

  // The documents' info list (F4) over it, left with Escape.
  QVTFieldEdit* number = FieldOf(*documents, "zzbknr");
  ASSERT_NE(number, nullptr);
  bool listShown = false;
  QTimer leave;
  QObject::connect(&leave, &QTimer::timeout, [&] {
    if (CFinfoDlg* list = programtest::FindShown<CFinfoDlg>()) {
      listShown = true;
      QTest::keyClick(list, Qt::Key_Escape);
    }
  });
  leave.start(50);
  ASSERT_TRUE(WaitFor([&] {
    frame.activateWindow();
    number->setFocus();
    return number->hasFocus();
  }));
  // While the person works in the number, the list's application enters key entry, as
  // its late message would.
  list->StartKeyMode(1);
  QApplication::processEvents();
  if (QMdiSubWindow* shown = frame.Area().activeSubWindow()) seen.activeAfterLateKeyEntry = shown->windowTitle();
  seen.numberKeptAfterLateKeyEntry = number->hasFocus();
  QTest::keyClick(number, Qt::Key_F4);
  ASSERT_TRUE(WaitFor([&] {
    return listShown && QApplication::activeModalWidget() == nullptr && programtest::FindShown<CFinfoDlg>() == nullptr &&
           documents->GetPendingCount() == 0;
  }));
  QApplication::processEvents();
  seen.stackedAfter = Stacking(frame);

  // Activated from "Fenster", the list focuses the field its key entry went to.
  frame.Area().setActiveSubWindow(list);
  seen.lateFieldFocusedOnActivation = WaitFor([&] {
    auto* field = dynamic_cast<QWidget*>(list->FocusControl());
    return field != nullptr && field->hasFocus();
  });
}

class ProgramDocumentHead : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::PrepareProgramTest();
    demo::UseInstallation(installation_.Folder());
    demo::WriteDemoRecords(installation_.Folder());  // the invoices' counter
    ClearQVTMaskCache();
  }
  programtest::DemoInstallation installation_;
};

TEST_F(ProgramDocumentHead, OnlyTheNumberTakesInputUntilAnInvoiceIsBegun) {
  std::vector<std::string> shown;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    EnterANameInTheInvoiceHead(frame, shown);
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "Der Beleg 1000 ist nicht vorhanden.");
}

TEST_F(ProgramDocumentHead, TheInvoiceNumberTakesWholeNumbersOnly) {
  std::vector<std::string> shown;
  std::string kept;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    KeyANonNumberAsTheInvoiceNumber(frame, shown, kept);
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_EQ(shown, std::vector<std::string>{"Die Eingabe ist keine Zahl."});
  EXPECT_EQ(kept, "12.5*3");
}

TEST_F(ProgramDocumentHead, AfterAStoreTheHeadWaitsEmptyOnTheNextNumber) {
  AfterStore seen;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    StoreAnInvoiceAndLookAtTheHead(frame, seen);
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_EQ(seen.atStart.number, "1000");
  EXPECT_EQ(seen.closing.total, "74,70");
  // The next number as the start showed the first: nothing of the invoice just stored.
  const HeadLook next{"1001", seen.atStart.customer, seen.atStart.total};
  EXPECT_EQ(seen.afterStore, next);
  ASSERT_FALSE(seen.totalAtStart.isNull());
  EXPECT_TRUE(seen.totalDrawnWhenStored);
  EXPECT_TRUE(seen.totalClearedAfterStore);
  EXPECT_TRUE(seen.numberFocusedAfterStore);
  EXPECT_EQ(seen.begun, next);
  EXPECT_EQ(seen.afterEscape, next);
  EXPECT_TRUE(seen.numberFocusedAfterEscape);
  EXPECT_EQ(seen.boxes, std::vector<std::string>{});
}

TEST_F(ProgramDocumentHead, AnApplicationOpenedOverAListComesUpActiveOnTop) {
  OverTheList seen;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    OpenFromTheChooserOverTheList(frame, seen);
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_TRUE(seen.active.startsWith(QStringLiteral("Belege"))) << seen.active.toStdString();
  EXPECT_EQ(seen.activeAfterLateKeyEntry.toStdString(), seen.active.toStdString());
  EXPECT_TRUE(seen.numberKeptAfterLateKeyEntry);
  EXPECT_TRUE(seen.lateFieldFocusedOnActivation);
  const QStringList& before = seen.stackedBefore;
  ASSERT_EQ(before.size(), 3);
  EXPECT_TRUE(before[0].startsWith(QStringLiteral("Kunden/"))) << before.join(", ").toStdString();
  EXPECT_TRUE(before[1].startsWith(QStringLiteral("Kundenliste"))) << before.join(", ").toStdString();
  EXPECT_TRUE(before[2].startsWith(QStringLiteral("Belege"))) << before.join(", ").toStdString();
  EXPECT_EQ(seen.stackedAfter.join(", ").toStdString(), before.join(", ").toStdString());
}

}  // namespace documentheadtest
