// An invoice's lines in the runtime program, through QvtMain under offscreen Qt on the
// demo installation (which asks before a record maintenance drops unsaved data):
// - an invoice with a customer and two keyed lines, left with Escape in the lines and
//   Escape in the head, asks "Daten sind nicht gespeichert !"; "Nein" keeps the invoice
//   with every line, "Ja" drops it unstored;
// - the same invoice, its window closed by its close box, asks the same; "Nein" keeps
//   the window and every line, "Ja" closes it;
// - F8 "FUNK." in the lines opens the line menu, whose keys the bar then shows: each line
//   function (compress, collect, sort, the placeholder search, the three special
//   functions labelled by hook 64) is reached by its key, typed in the line window, and
//   runs its hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/keys/key_filter.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/form_layouts.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

// A named namespace: the program tests build as one unit with other files' helpers.
namespace invoicelines {

using namespace std::chrono_literals;

constexpr int kFromKeyboard = 1;
constexpr const char* kDiscardQuestion = "Daten sind nicht gespeichert ! Trotzdem abbrechen ?";

bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

std::string Trimmed(const char* text) {
  std::string value = text != nullptr ? text : "";
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// The shared invoice with its customer field.
struct Invoice : programtest::Invoice {
  QVTFieldEdit* customer = nullptr;
  // The lines in the position mask's buffer, read while the worker is idle.
  std::int32_t LineCount() const { return verw->Files().MaskAt(2)->Lines().Count(); }
};

// A line of the article with the quantity; the other fields as the article gave them.
void KeyLine(const Invoice& invoice, const char* article, const char* quantity) {
  programtest::KeyInLine(invoice, article);
  programtest::KeyQuantity(invoice, quantity);
}

// "Belege" opened, a new invoice of "1-Rechnung" started (F2), the customer typed into
// its head and its lines entered ("POS."): the line window has the focus.
void StartAnInvoice(CMainFrame& frame, Invoice& invoice) {
  ASSERT_NO_FATAL_FAILURE(programtest::OpenTheInvoices(frame, invoice));
  QVTVerw* verw = invoice.verw;
  auto* controls = dynamic_cast<WindowPageControls*>(invoice.window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  invoice.customer = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbkname"));
  ASSERT_NE(number, nullptr);
  ASSERT_NE(invoice.customer, nullptr);
  number->setFocus();
  QTest::keyClick(number, Qt::Key_F2);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDocument; }));
  ASSERT_TRUE(invoice.Idle());
  invoice.customer->setFocus();
  QTest::keyClicks(invoice.customer, "Meier");
  const int lineKey = programtest::ButtonOf(*invoice.window->FKeys(), "POS.");
  ASSERT_GT(lineKey, 0);
  QTest::keyClick(invoice.customer, static_cast<Qt::Key>(Qt::Key_F1 + lineKey - 1));
  ASSERT_TRUE(WaitFor([&] {
    invoice.lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return verw->State().Mode() == verwmode::kLines && invoice.lines != nullptr && invoice.lines->isVisible() &&
           invoice.lines->InPlaceEditor() != nullptr;
  }));
  ASSERT_TRUE(invoice.Idle());
}

// An invoice with two keyed lines.
void StartAnInvoiceOfTwoLines(CMainFrame& frame, Invoice& invoice) {
  ASSERT_NO_FATAL_FAILURE(StartAnInvoice(frame, invoice));
  ASSERT_NO_FATAL_FAILURE(KeyLine(invoice, "1001", "8"));
  ASSERT_NO_FATAL_FAILURE(KeyLine(invoice, "1002", "2"));
  ASSERT_EQ(invoice.LineCount(), 2);
}

// Types the function key that the bar shows with label where the keyboard is, as a
// person types it: in the line window.
void TypeBarKey(const Invoice& invoice, const char* label) {
  const int key = programtest::ButtonOf(*invoice.window->FKeys(), label);
  ASSERT_GT(key, 0) << label;
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus != nullptr && (focus == invoice.lines || invoice.lines->isAncestorOf(focus)))
      << label << " typed in " << (focus != nullptr ? focus->metaObject()->className() : "no window");
  QTest::keyClick(focus, static_cast<Qt::Key>(Qt::Key_F1 + key - 1));
}

// Answers the next message box with button and keeps its text.
std::unique_ptr<QTimer> Answer(QMessageBox::StandardButton button, QString& text) {
  return programtest::AnswerWhenShown<QMessageBox>([button, &text](QMessageBox* box) {
    text = box->text();
    box->button(button)->click();
  });
}

// Escape in the lines, then Escape in the head: the question; "Nein" keeps the invoice
// in its close with both lines, a second Escape answered "Ja" drops it.
void LeaveByEscape(CMainFrame& frame, bool& dropped) {
  Invoice invoice;
  ASSERT_NO_FATAL_FAILURE(StartAnInvoiceOfTwoLines(frame, invoice));
  QVTVerw* verw = invoice.verw;
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(invoice.Idle());
  EXPECT_EQ(invoice.LineCount(), 2) << "leaving the lines drops none";
  {
    QString question;
    const auto answer = Answer(QMessageBox::No, question);
    QTest::keyClick(invoice.customer, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !question.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(invoice.Idle());
    EXPECT_EQ(question, QString::fromUtf8(kDiscardQuestion));
  }
  EXPECT_EQ(verw->State().Mode(), verwmode::kDocumentClose);
  EXPECT_EQ(invoice.LineCount(), 2) << "\"Nein\" keeps every line";
  EXPECT_EQ(Trimmed(verw->Files().MaskAt(1)->FieldLink("bkname")->GetData()), "Meier");
  {
    QString question;
    const auto answer = Answer(QMessageBox::Yes, question);
    QTest::keyClick(invoice.customer, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !question.isEmpty() && verw->State().Mode() == verwmode::kKeyEntry; }));
    ASSERT_TRUE(invoice.Idle());
    EXPECT_EQ(question, QString::fromUtf8(kDiscardQuestion));
  }
  dropped = invoice.LineCount() == 0 && !verw->Links().Questions().IsChanged();
  frame.close();
}

// The invoice's window closed by its close box while the lines are keyed: the question;
// "Nein" keeps the window with both lines, "Ja" closes it.
void LeaveByTheCloseBox(CMainFrame& frame, bool& closed) {
  Invoice invoice;
  ASSERT_NO_FATAL_FAILURE(StartAnInvoiceOfTwoLines(frame, invoice));
  QVTVerw* verw = invoice.verw;
  QPointer<AppWindow> window(invoice.window);
  {
    QString question;
    const auto answer = Answer(QMessageBox::No, question);
    window->close();
    ASSERT_TRUE(WaitFor([&] { return !question.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(question, QString::fromUtf8(kDiscardQuestion));
  }
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible()) << "\"Nein\" keeps the window";
  ASSERT_TRUE(invoice.Idle());
  EXPECT_EQ(verw->State().Mode(), verwmode::kLines);
  EXPECT_EQ(invoice.LineCount(), 2) << "\"Nein\" keeps every line";
  EXPECT_EQ(invoice.lines->Shown().count, 2);
  {
    QString question;
    const auto answer = Answer(QMessageBox::Yes, question);
    window->close();
    ASSERT_TRUE(WaitFor([&] { return !question.isEmpty() && (window.isNull() || !window->isVisible()); }));
    EXPECT_EQ(question, QString::fromUtf8(kDiscardQuestion));
  }
  closed = true;
  frame.close();
}

class ProgramInvoiceLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::PrepareProgramTest();
    demo::UseInstallation(installation_.Folder());
    demo::WriteDemoRecords(installation_.Folder());
    ClearQVTMaskCache();
  }
  // No invoice was stored: the counter still offers the first number.
  bool NothingStored() {
    demo::UseInstallation(installation_.Folder());
    QVTMask heads(0, nullptr);
    heads.Open("BK", "", false);
    heads.Invalidate();
    *heads.FieldLink("bknr") = "1000";
    return heads.Read(1, heads.FieldLink("bknr"), 0) != 0;
  }
  programtest::DemoInstallation installation_;
};

TEST_F(ProgramInvoiceLinesTest, EscapeInTheLinesAndTheHeadAsksBeforeTheInvoiceGoes) {
  bool dropped = false;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { LeaveByEscape(frame, dropped); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_TRUE(dropped) << "\"Ja\" drops the invoice";
  EXPECT_TRUE(NothingStored());
}

TEST_F(ProgramInvoiceLinesTest, TheCloseBoxAsksBeforeTheInvoiceGoes) {
  bool closed = false;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { LeaveByTheCloseBox(frame, closed); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(NothingStored());
}

// ---- the line menu ----

std::vector<std::uint8_t> CompiledProgram(const std::string& source) {
  dvclib::Compiler().total_errors = 0;
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("BK.DV", source, &image);
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  EXPECT_TRUE(ok) << source;
  return image;
}

// The hooks of the line menu: 64 labels the special functions 202 and 203 (201 has its
// label in the command table), and every hook notes its number in the head's customer.
struct MenuHook {
  std::int32_t id;
  const char* function;
};
constexpr MenuHook kMenuHooks[] = {{64, "bk@Tasten"},   {42, "bk@Verdichten"}, {43, "bk@Sammeln"},
                                   {44, "bk@Sortieren"}, {61, "bk@Spezial1"},  {62, "bk@Spezial2"},
                                   {63, "bk@Spezial3"}};

void WriteMenuMask(const std::string& installation) {
  std::unique_ptr<QVTPrintDoc> mask = demo::DocumentScreenMask();
  std::string program =
      "CLOAD \"DvApp.dll\";\r\n"
      "FUNCTION CCALL INT DVAppSetFunctionkey(INT A, INT K, STRING L);\r\n"
      "EXTERN DBFIELD bkname;\r\n"
      "INT bk@Tasten() { DVAppSetFunctionkey(DBGETAPP(), 202, \"SPEZ2\"); "
      "DVAppSetFunctionkey(DBGETAPP(), 203, \"SPEZ3\"); bkname = RTRIM(bkname) + \" 64\"; RETURN 0; }\r\n";
  for (const MenuHook& hook : kMenuHooks) {
    mask->Hooks().AddHook(DurvoHook(hook.id, hook.function));
    if (hook.id != 64)
      program += std::string("INT ") + hook.function + "() { bkname = RTRIM(bkname) + \" " + std::to_string(hook.id) +
                 "\"; RETURN 0; }\r\n";
  }
  mask->Compilation().SetImage(CompiledProgram(program));
  demo::WriteDesignDocument(*mask, installation + "/Formular/BK.ms");
}

// The invoices sort their lines by the article number.
void SetSortFields() {
  QVTMask documents(0, nullptr);
  documents.Open("PA", "", false);
  documents.Invalidate();
  *documents.FieldLink("padatei") = "bk";
  *documents.FieldLink("panr") = "1";
  ASSERT_EQ(documents.Read(1, documents.FieldLink("padatei"), 0), 0);
  *documents.FieldLink("pasortfields") = "bpart";
  documents.Write();
}

struct MenuRun {
  std::string before;                     // the customer's text before the first function
  std::vector<std::string> notes;         // the customer's text after each function
  std::vector<std::string> menuLabels;    // the bar's labels in the line menu
  std::vector<bool> backInLines;          // each function ended in line mode
  std::vector<std::string> boxes;         // the texts of the boxes that came up
};

std::vector<std::string> BarLabels(FKeyBar& bar) {
  std::vector<std::string> labels;
  for (int number = 1; number <= 10; ++number) labels.push_back(Trimmed(qvtwin::FromQString(bar.Button(number)->text()).c_str()));
  return labels;
}

// F8 in the lines opens the line menu; each function's key typed in the line window.
void UseTheLineMenu(CMainFrame& frame, MenuRun& run) {
  // The frame closes also after a failure, the invoice dropped.
  struct CloseAtEnd {
    CMainFrame& frame;
    ~CloseAtEnd() { frame.close(); }
  } closing{frame};
  Invoice invoice;
  // The frame takes the keyboard from the logon window first.
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  ASSERT_NO_FATAL_FAILURE(StartAnInvoice(frame, invoice));
  ASSERT_NO_FATAL_FAILURE(KeyLine(invoice, "1001", "8"));
  QVTVerw* verw = invoice.verw;
  FKeyBar& bar = *invoice.window->FKeys();
  ASSERT_EQ(programtest::ButtonOf(bar, "FUNK."), 8);
  // F6 among them, which the frame would take for moving between panes.
  const char* functions[] = {"VERD", "SAMM", "SORT", "SPEZ1", "SPEZ2", "SPEZ3", "VARIA"};
  run.before = Trimmed(verw->Files().MaskAt(1)->FieldLink("bkname")->GetData());
  for (const char* label : functions) {
    SCOPED_TRACE(label);
    QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F8);
    ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kLineMenu && invoice.window->GetPendingCount() == 0; }));
    ASSERT_TRUE(WaitFor([&] { return programtest::ButtonOf(bar, label) != 0; }));
    if (run.menuLabels.empty()) run.menuLabels = BarLabels(bar);
    ASSERT_TRUE(WaitFor([&] { return !IsClientWndBusy(invoice.window->widget()); }));
    ASSERT_NO_FATAL_FAILURE(TypeBarKey(invoice, label));
    ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kLines && invoice.window->GetPendingCount() == 0; }))
        << "mode " << verw->State().Mode();
    run.backInLines.push_back(programtest::ButtonOf(bar, "FUNK.") == 8);
    run.notes.push_back(Trimmed(verw->Files().MaskAt(1)->FieldLink("bkname")->GetData()));
    ASSERT_TRUE(WaitFor([&] { return invoice.lines->InPlaceEditor() != nullptr; }));
  }
  // Escape in the menu goes back to the lines.
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F8);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kLineMenu && invoice.window->GetPendingCount() == 0; }));
  QTest::keyClick(invoice.lines, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kLines && invoice.window->GetPendingCount() == 0; }));
  // The invoice is dropped ("Ja" to the question) before the program ends.
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kDocumentClose && invoice.window->GetPendingCount() == 0; }));
  QTest::keyClick(invoice.customer, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return verw->State().Mode() == verwmode::kKeyEntry && invoice.window->GetPendingCount() == 0; }));
}

TEST_F(ProgramInvoiceLinesTest, F8OpensTheLineMenuWhoseKeysRunEveryLineFunction) {
  WriteMenuMask(installation_.Folder());
  if (HasFatalFailure()) return;
  SetSortFields();
  if (HasFatalFailure()) return;
  ClearQVTMaskCache();
  MenuRun menu;
  // A box that comes up is answered, so that the run ends, and kept.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&menu] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // The unsaved invoice's question as the frame closes: "Ja".
    if (auto* question = qobject_cast<QMessageBox*>(box);
        question != nullptr && question->text() == QString::fromUtf8(kDiscardQuestion)) {
      question->button(QMessageBox::Yes)->click();
      return;
    }
    std::string text;
    for (QLabel* label : box->findChildren<QLabel*>()) text += qvtwin::FromQString(label->text()) + " ";
    menu.boxes.push_back(text);
    box->accept();
  });
  answer.start(50);
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { UseTheLineMenu(frame, menu); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  // The line menu's bar: the placeholder search, the three special functions, compress,
  // collect and sort.
  const std::vector<std::string> expected = {"F1-",       "F2- VERD",  "F3- SAMM",  "F4-VARIA", "F5- SORT",
                                             "F6-SPEZ1",  "F7-SPEZ2",  "F8-SPEZ3",  "F9-",      "F10-"};
  EXPECT_EQ(menu.menuLabels, expected);
  // Hook 64 ran as the lines were entered (it labelled SPEZ2 and SPEZ3), then each
  // function's own hook.
  std::vector<std::string> notes;
  for (const char* added : {" 42", " 43", " 44", " 61", " 62", " 63"})
    notes.push_back((notes.empty() ? menu.before : notes.back()) + added);
  notes.push_back(notes.back());  // VARIA runs no hook
  EXPECT_EQ(menu.notes, notes);
  // Hook 64 appended its mark to the customer's name, and the head kept it.
  EXPECT_EQ(menu.before.rfind("Meier 64", 0), 0u) << menu.before;
  EXPECT_EQ(menu.backInLines, std::vector<bool>(7, true));
  EXPECT_EQ(menu.boxes, std::vector<std::string>{});
}

// ---- the line keys ----

// The keys of the lines' bar, each typed in the line window, and what shows that its
// command ran; back brings the lines back where the next key is typed.
struct LineKey {
  const char* label;
  std::function<bool(const Invoice&, CMainFrame&)> ran;
  std::function<void(const Invoice&, CMainFrame&)> back;
};

// The article table's maintenance the key "VERW." opened; null while none is shown.
AppWindow* ArticlesWindow(CMainFrame& frame) {
  for (QMdiSubWindow* window : frame.Area().subWindowList())
    if (auto* articles = dynamic_cast<AppWindow*>(window);
        articles != nullptr && articles->isVisible() && articles->windowTitle().startsWith(QStringLiteral("Artikel")))
      return articles;
  return nullptr;
}

void TypeEveryLineKey(CMainFrame& frame, std::vector<std::string>& reached) {
  struct CloseAtEnd {
    CMainFrame& frame;
    ~CloseAtEnd() { frame.close(); }
  } closing{frame};
  Invoice invoice;
  // The frame takes the keyboard from the logon window first.
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  ASSERT_NO_FATAL_FAILURE(StartAnInvoice(frame, invoice));
  ASSERT_NO_FATAL_FAILURE(KeyLine(invoice, "1001", "8"));
  const auto inLines = [](const Invoice& open) {
    return open.verw->State().Mode() == verwmode::kLines && open.window->GetPendingCount() == 0;
  };
  const std::vector<LineKey> keys = {
      // A line inserted at the new line, then deleted again.
      {"EINF.", [](const Invoice& open, CMainFrame&) { return open.window->GetPendingCount() == 0 && open.LineCount() == 2; }, {}},
      {"LOES.", [](const Invoice& open, CMainFrame&) { return open.window->GetPendingCount() == 0 && open.LineCount() == 1; }, {}},
      {"FUNK.", [](const Invoice& open, CMainFrame&) { return open.verw->State().Mode() == verwmode::kLineMenu; },
       [](const Invoice&, CMainFrame&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
      // F6, which the frame would take for moving between panes: the article table's
      // maintenance, left with Escape; the keyboard is back in the lines, where F2
      // ("EINF.") inserts a line, deleted again by the next key.
      {"VERW.", [](const Invoice&, CMainFrame& owner) { return ArticlesWindow(owner) != nullptr; },
       [](const Invoice& open, CMainFrame& owner) {
         AppWindow* articles = ArticlesWindow(owner);
         ASSERT_TRUE(WaitFor([&] { return articles->GetPendingCount() == 0; }));
         articles->OnKeyCommand(kFromKeyboard, shellcmd::kEscape);
         ASSERT_TRUE(WaitFor([&] { return ArticlesWindow(owner) == nullptr; }));
         ASSERT_TRUE(WaitFor([&] {
           QWidget* focus = QApplication::focusWidget();
           return open.window->GetPendingCount() == 0 && focus != nullptr && open.lines->isAncestorOf(focus);
         })) << "the keyboard is in "
             << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "no window");
         ASSERT_NO_FATAL_FAILURE(TypeBarKey(open, "EINF."));
         ASSERT_TRUE(WaitFor([&] { return open.window->GetPendingCount() == 0 && open.LineCount() == 2; }));
       }},
      {"LOES.", [](const Invoice& open, CMainFrame&) { return open.window->GetPendingCount() == 0 && open.LineCount() == 1; }, {}},
  };
  for (const LineKey& key : keys) {
    SCOPED_TRACE(key.label);
    ASSERT_TRUE(WaitFor([&] { return inLines(invoice) && invoice.lines->InPlaceEditor() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(TypeBarKey(invoice, key.label));
    ASSERT_TRUE(WaitFor([&] { return key.ran(invoice, frame); }));
    reached.push_back(key.label);
    if (key.back) {
      ASSERT_NO_FATAL_FAILURE(key.back(invoice, frame));
    }
  }
  ASSERT_TRUE(WaitFor([&] { return inLines(invoice); }));
  EXPECT_EQ(invoice.LineCount(), 1);
  // A line's fields take only OK, a text line no function key: the bar shows that much.
  FKeyBar& bar = *invoice.window->FKeys();
  const auto enabledKeys = [&bar] {
    std::vector<int> enabled;
    for (int number = 1; number <= 10; ++number)
      if (bar.Button(number)->isEnabled()) enabled.push_back(number);
    return enabled;
  };
  struct ModeKeys {
    const char* typed;
    std::int32_t mode;
    std::vector<int> shown;
  };
  for (const ModeKeys& modeKeys : {ModeKeys{"1002", verwmode::kLineField, {10}}, ModeKeys{"T", verwmode::kTextLine, {}}}) {
    SCOPED_TRACE(modeKeys.typed);
    programtest::KeyInLine(invoice, modeKeys.typed);
    ASSERT_TRUE(WaitFor([&] { return invoice.verw->State().Mode() == modeKeys.mode && invoice.window->GetPendingCount() == 0; }));
    EXPECT_EQ(enabledKeys(), modeKeys.shown);
    QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return inLines(invoice); }));
    EXPECT_EQ(enabledKeys(), (std::vector<int>{2, 3, 4, 6, 8, 10})) << "the lines' keys again";
  }
  EXPECT_EQ(invoice.LineCount(), 1);
  // The invoice is dropped ("Ja" to the question) before the program ends.
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return invoice.verw->State().Mode() == verwmode::kDocumentClose && invoice.window->GetPendingCount() == 0; }));
  QString question;
  const auto answer = Answer(QMessageBox::Yes, question);
  QTest::keyClick(invoice.customer, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return invoice.verw->State().Mode() == verwmode::kKeyEntry && invoice.window->GetPendingCount() == 0; }));
}

TEST_F(ProgramInvoiceLinesTest, EveryKeyOfTheLinesBarTypedInTheLineWindowReachesItsCommand) {
  std::vector<std::string> reached;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { TypeEveryLineKey(frame, reached); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  // "INFO" and "OK" are typed in the line window as every invoice is keyed.
  EXPECT_EQ(reached, (std::vector<std::string>{"EINF.", "LOES.", "FUNK.", "VERW.", "LOES."}));
}

// ---- the program ended with an unsaved invoice ----

// One attempt to end the program: the answer to the end question, then to the unsaved
// invoice's question (none: it must not come), and whether the program ends.
struct EndAttempt {
  const char* end;
  QMessageBox::StandardButton discard;
  bool ends;
};
// "Nein" to ending keeps everything without the second question; "Ja", then "Nein" to
// dropping the invoice keeps the program with every line; "Ja", "Ja" ends it.
constexpr EndAttempt kEndAttempts[] = {{"Nein", QMessageBox::NoButton, false},
                                       {"Ja", QMessageBox::No, false},
                                       {"Ja", QMessageBox::Yes, true}};

struct EndRun {
  std::vector<int> discardAsked;    // how often the question came, per attempt
  std::vector<bool> kept;           // per attempt that keeps the program: window and lines there
};

// Answers the unsaved invoice's question with button whenever it shows (and counts it);
// with no button the question is answered "Nein".
std::unique_ptr<QTimer> AnswerDiscard(QMessageBox::StandardButton button, int& asked) {
  auto timer = std::make_unique<QTimer>();
  QObject::connect(timer.get(), &QTimer::timeout, [button, &asked] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible() || box->text() != QString::fromUtf8(kDiscardQuestion)) continue;
      ++asked;
      box->button(button != QMessageBox::NoButton ? button : QMessageBox::No)->click();
    }
  });
  timer->start(10);
  return timer;
}

void EndWithAnUnsavedInvoice(CMainFrame& frame, const std::function<void(CMainFrame&)>& end, EndRun& run) {
  Invoice invoice;
  ASSERT_NO_FATAL_FAILURE(StartAnInvoiceOfTwoLines(frame, invoice));
  QPointer<AppWindow> window(invoice.window);
  for (const EndAttempt& attempt : kEndAttempts) {
    SCOPED_TRACE(attempt.end);
    int asked = 0;
    const auto discard = AnswerDiscard(attempt.discard, asked);
    const auto endAnswer = programtest::AnswerEndQuestion(attempt.end);
    end(frame);
    ASSERT_TRUE(WaitFor([&] { return endAnswer->Asked() && QApplication::activeModalWidget() == nullptr; }));
    if (attempt.ends) {
      // The program ends once the windows have gone; the frame closes by itself.
      ASSERT_TRUE(WaitFor([&] { return asked > 0 && !frame.isVisible(); }));
      run.discardAsked.push_back(asked);
      return;
    }
    // Whatever was scheduled meanwhile has run: the program is still there.
    ASSERT_TRUE(WaitFor([&] { return !window.isNull() && window->GetPendingCount() == 0; }));
    QApplication::processEvents();
    run.discardAsked.push_back(asked);
    run.kept.push_back(frame.isVisible() && !window.isNull() && window->isVisible() &&
                       invoice.verw->State().Mode() == verwmode::kLines && invoice.LineCount() == 2 &&
                       invoice.lines->Shown().count == 2 && invoice.verw->Links().Questions().IsChanged());
  }
}

class ProgramEndsWithAnUnsavedInvoice : public ProgramInvoiceLinesTest,
                                        public ::testing::WithParamInterface<const char*> {};

TEST_P(ProgramEndsWithAnUnsavedInvoice, OnlyAfterBothQuestionsAreAnsweredJa) {
  const std::string how = GetParam();
  const auto end = [how](CMainFrame& frame) {
    if (how == "Beenden") {
      QAction* beenden = programtest::MenuEntry(frame, QStringLiteral("&Anwendung"), QStringLiteral("&Beenden"));
      ASSERT_NE(beenden, nullptr);
      beenden->trigger();
    } else {
      frame.close();
    }
  };
  EndRun ended;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { EndWithAnUnsavedInvoice(frame, end, ended); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  // Asked once each time the user says "Ja" to ending, never before.
  EXPECT_EQ(ended.discardAsked, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(ended.kept, (std::vector<bool>{true, true}));
  EXPECT_TRUE(NothingStored());
}

INSTANTIATE_TEST_SUITE_P(ByMenuAndCloseBox, ProgramEndsWithAnUnsavedInvoice, ::testing::Values("Beenden", "CloseBox"));

// The desktop session ends (one SIGTERM) while the unsaved invoice's question is up in the
// end of the program: nobody answers it, and the program ends without storing the invoice.
TEST_F(ProgramInvoiceLinesTest, SigtermWhileTheUnsavedInvoiceIsAskedAboutEndsTheProgram) {
  int asked = 0;
  bool closed = false;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    Invoice invoice;
    ASSERT_NO_FATAL_FAILURE(StartAnInvoiceOfTwoLines(frame, invoice));
    QTimer sessionEnds;
    QObject::connect(&sessionEnds, &QTimer::timeout, [&asked] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible() || box->text() != QString::fromUtf8(kDiscardQuestion)) continue;
        if (++asked == 1) ::raise(SIGTERM);
      }
    });
    sessionEnds.start(10);
    const auto endAnswer = programtest::AnswerEndQuestion("Ja");
    frame.close();
    closed = WaitFor([&] { return !frame.isVisible(); });
    EXPECT_TRUE(closed) << "the program stayed";
    if (!closed) frame.CloseWithoutQuestion();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_GE(asked, 1) << "the question did not come";
  EXPECT_TRUE(closed);
  EXPECT_TRUE(NothingStored());
}

}  // namespace invoicelines
