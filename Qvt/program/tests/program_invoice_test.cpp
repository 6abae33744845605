// An invoice of the demo in the runtime program, through QvtMain under offscreen Qt on the
// demo installation with its articles and the invoice's print: "Belege" opened from the
// application list, its tab "1-Rechnung" clicked, a new invoice started on the number the
// invoices' counter shows, the customer and its address keyed into its head, three lines
// keyed in the line-item window (two by article number, one chosen from the articles'
// info list with F4), the invoice stored with OK, which prints it into "RECHNUNG.PDF" and
// books the quantities out of the articles' stock. The PDF reads as an invoice: sender,
// customer and address, title, number, date, headings, lines, net, tax and gross. The
// customers' list report prints every customer into "KUNDEN.PDF".
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/lines/pos_line_editor.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/program/tests/info_list_chooser.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/pdf_text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kInvoiceFunctionTab = 4138;  // the call-back of a document function's tab

bool WaitForInvoice(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

std::string Trimmed(const char* text) {
  std::string value = text != nullptr ? text : "";
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

std::string StoredStock(const char* article) {
  QVTMask articles(0, nullptr);
  articles.Open("AR", "", false);
  articles.Invalidate();
  *articles.FieldLink("arnr") = article;
  if (articles.Read(1, articles.FieldLink("arnr"), 0) != 0) return "?";
  return Trimmed(articles.FieldLink("arbestand")->GetData());
}

struct Invoice {
  AppWindow* window = nullptr;
  QVTVerw* verw = nullptr;
  QVTPosWnd* lines = nullptr;
  bool Idle() const {
    return WaitForInvoice([this] { return window->GetPendingCount() == 0; });
  }
};

// Text into the line window's in-place editor, then Enter.
void KeyInLine(const Invoice& invoice, const char* text) {
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.lines->InPlaceEditor() != nullptr; }));
  QLineEdit* editor = invoice.lines->InPlaceEditor();
  if (*text != '\0') {
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(invoice.Idle());
}

// The fields of a line whose article gave name and price: the quantity keyed, the rest
// taken with Enter.
void KeyQuantity(const Invoice& invoice, const char* quantity) {
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->GetAppMode() == verwmode::kLineField; }));
  KeyInLine(invoice, "");  // the name
  KeyInLine(invoice, quantity);
  for (int field = 0; field < 4 && invoice.verw->GetAppMode() == verwmode::kLineField; ++field) KeyInLine(invoice, "");
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->GetAppMode() == verwmode::kLines; }));
}

// The tab of the window whose label names label; -1 when none does.
int TabOf(QVTTabWnd& tabs, const char* label) {
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.tabText(i).contains(QString::fromLatin1(label))) return i;
  return -1;
}

void WriteTheInvoice(CMainFrame& frame, programtest::InfoListChoice& chosen) {
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Belege") frame.Call(kCallOpenEntry, new ChainRequest{.job = entry, .keyText = "", .selection = nullptr}, nullptr);
  ASSERT_TRUE(WaitForInvoice([&] { return programtest::FindSubWindow<AppWindow>(frame) != nullptr; }));
  Invoice invoice;
  invoice.window = programtest::FindSubWindow<AppWindow>(frame);
  frame.showNormal();
  frame.resize(1920, 900);
  invoice.verw = dynamic_cast<QVTVerw*>(invoice.window->GetApp()->Running());
  ASSERT_NE(invoice.verw, nullptr);
  QVTVerw* verw = invoice.verw;
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.window->isVisible() && verw->GetAppMode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(invoice.Idle());
  // The window's tabs: the maintenance, and the invoices of document function 1.
  QVTTabWnd& tabs = *invoice.window->Tabs();
  ASSERT_EQ(TabOf(tabs, "0-Verwaltung"), 0);
  const int invoices = TabOf(tabs, "1-Rechnung");
  ASSERT_GT(invoices, 0);
  frame.Area().setActiveSubWindow(invoice.window);
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(invoices).center());
  ASSERT_TRUE(WaitForInvoice([&] {
    return verw->AppKind() == verwkind::kDocuments && verw->FunctionNumber() == 1 &&
           verw->GetAppMode() == verwmode::kKeyEntry && invoice.window->GetPendingCount() == 0;
  }));
  EXPECT_TRUE(invoice.window->windowTitle().contains(QStringLiteral("/Rechnung")));
  // A new invoice: its head, which shows the counter's next number, then its lines.
  auto* controls = dynamic_cast<WindowPageControls*>(invoice.window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(programtest::Shown(*number), "1000");
  // F2 as the bar shows it: " ÄND." starts the new invoice.
  ASSERT_EQ(programtest::ButtonOf(*invoice.window->FKeys(), "\xC4ND."), 2);
  number->setFocus();
  QTest::keyClick(number, Qt::Key_F2);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->GetAppMode() == verwmode::kDocument; }));
  ASSERT_TRUE(invoice.Idle());
  auto* customer = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbkname"));
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(programtest::Shown(*customer), "");
  customer->setFocus();
  QTest::keyClicks(customer, "Meier");
  for (const auto& [symbol, text] : {std::pair{"zzbkstrasse", "Lindenweg 3"}, std::pair{"zzbkort", "89077 Ulm"}}) {
    auto* address = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf(symbol));
    ASSERT_NE(address, nullptr) << symbol;
    address->setFocus();
    QTest::keyClicks(address, text);
  }
  customer->setFocus();
  // The head's keys: on to the lines, and OK.
  const int lineKey = programtest::ButtonOf(*invoice.window->FKeys(), "POS.");
  ASSERT_GT(lineKey, 0);
  EXPECT_GT(programtest::ButtonOf(*invoice.window->FKeys(), "OK"), 0);
  EXPECT_EQ(programtest::ButtonOf(*invoice.window->FKeys(), "SPEIC"), 0);
  QTest::keyClick(customer, static_cast<Qt::Key>(Qt::Key_F1 + lineKey - 1));
  ASSERT_TRUE(WaitForInvoice([&] {
    invoice.lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return verw->GetAppMode() == verwmode::kLines && invoice.lines != nullptr && invoice.lines->isVisible() &&
           invoice.lines->InPlaceEditor() != nullptr;
  }));
  ASSERT_TRUE(invoice.Idle());
  // The head is not keyed while its lines are: what is typed there goes nowhere.
  EXPECT_TRUE(customer->isReadOnly());
  QTest::keyClicks(customer, "XY");
  EXPECT_EQ(programtest::Shown(*customer), "Meier");

  KeyInLine(invoice, "1001");
  KeyQuantity(invoice, "8");
  // The second line from the articles' list (F4), the nut searched by its number.
  {
    const std::unique_ptr<QTimer> choose = programtest::ChooseInInfoList("1002", chosen);
    ASSERT_NE(invoice.lines->InPlaceEditor(), nullptr);
    QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F4);
    ASSERT_TRUE(WaitForInvoice([&] { return chosen.done; }));
    ASSERT_TRUE(invoice.Idle());
  }
  KeyQuantity(invoice, "8");
  KeyInLine(invoice, "2001");
  KeyQuantity(invoice, "1");
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.lines->Shown().count == 3; }));
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_invoice_lines"));

  // OK leaves the lines, OK stores, prints and books the invoice: F10 as the bar shows.
  ASSERT_EQ(programtest::ButtonOf(*invoice.window->FKeys(), "OK"), 10);
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->GetAppMode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(invoice.Idle());
  // "POS." goes back from the close to the lines, F10 in the new line leaves them again.
  ASSERT_EQ(programtest::ButtonOf(*invoice.window->FKeys(), "POS."), lineKey);
  QTest::keyClick(customer, static_cast<Qt::Key>(Qt::Key_F1 + lineKey - 1));
  ASSERT_TRUE(WaitForInvoice([&] { return verw->GetAppMode() == verwmode::kLines && invoice.lines->InPlaceEditor() != nullptr; }));
  ASSERT_TRUE(invoice.Idle());
  EXPECT_EQ(invoice.lines->Shown().count, 3);
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->GetAppMode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(invoice.Idle());
  ASSERT_EQ(programtest::ButtonOf(*invoice.window->FKeys(), "OK"), 10);
  QTest::keyClick(customer, Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->GetAppMode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(invoice.Idle());
  // The stored invoice's lines are gone from the line window with it.
  ASSERT_TRUE(WaitForInvoice([&] {
    QApplication::processEvents();
    return invoice.lines->Shown().count == 0;
  }));
  for (const std::optional<PosLine>& row : invoice.lines->Shown().rows) EXPECT_FALSE(row.has_value());
  frame.close();
}

class ProgramInvoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    programtest::NoteBuildFolder();
    if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
    demo::UseInstallation(installation_.Folder());
    demo::WriteDemoRecords(installation_.Folder());
    ClearQVTMaskCache();
  }
  programtest::DemoInstallation installation_;
};

TEST_F(ProgramInvoiceTest, AnInvoiceOfThreeLinesIsStoredPrintedAndBooked) {
  // The invoice goes to the printer (its file) at once, not into the preview.
  installation_.SetUserField("demo", "uspreview", "0");
  installation_.WriteHandOver("demo");
  programtest::InfoListChoice chosen;
  bool used = false;
  std::vector<std::string> boxes;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    CMainFrame* frame = programtest::FindTopLevel<CMainFrame>();
    if (frame == nullptr || !frame->windowTitle().contains(QStringLiteral("Demo Benutzer"))) return;
    driver.stop();
    used = true;
    WriteTheInvoice(*frame, chosen);
    if (frame->isVisible()) frame->close();
    if (frame->isVisible()) QCoreApplication::exit(1);
  });
  QTimer answer;  // a box that comes up is answered, so that the run ends, and counted
  QObject::connect(&answer, &QTimer::timeout, [&boxes] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      std::string text;
      for (QLabel* label : box->findChildren<QLabel*>()) text += label->text().toStdString() + " ";
      boxes.push_back(text);
      box->accept();
    }
  });
  driver.start(20);
  answer.start(50);
  const std::string option = "/D:" + installation_.Folder();
  const char* argv[] = {"qvt", option.c_str()};
  EXPECT_EQ(QvtMain(2, const_cast<char**>(argv)), 0);
  ASSERT_TRUE(used);
  EXPECT_EQ(boxes, std::vector<std::string>{});
  if (HasFatalFailure()) return;
  // The articles' list searched by number and showed the nut with its name.
  EXPECT_EQ(chosen.keyEdits, 1);
  EXPECT_EQ(chosen.firstColumn, "1002");
  EXPECT_NE(chosen.secondColumn.find("Mutter M6"), std::string::npos) << chosen.secondColumn;
  EXPECT_NE(chosen.thirdColumn.find("0,10"), std::string::npos) << "the price as a German desktop shows it: "
                                                                 << chosen.thirdColumn;

  // The printed invoice as the customer gets it: the sender, the customer's name and
  // address, the title with the counter's number, the column headings, the lines with
  // their amounts, amounts in the user's number format.
  const fs::path pdf = fs::path(installation_.Folder()) / "Mandant0" / "RECHNUNG.PDF";
  ASSERT_TRUE(fs::exists(pdf)) << "the invoice was not printed";
  const std::string text = testsupport::PdfText(pdf);
  for (const char* expected :
       {"Demo GmbH", "Meier", "Lindenweg 3", "89077 Ulm", "Rechnung", "Bezeichnung", "Menge", "Einzelpreis",
        "Betrag", "Schraube M6", "Mutter M6", "Fachbuch Schrauben", "2,00", "0,80", "24,90"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
  // Net, tax and gross under the lines, each on its label's line: the line check taxed
  // the screws and nuts (key 1) at 19 % and the book (key 2) at 7 %, line by line.
  for (const auto& [label, amount] : std::vector<std::pair<std::string, std::string>>{
           {"Nettobetrag", "27,70"}, {"Umsatzsteuer", "2,27"}, {"Gesamtbetrag", "29,97"}}) {
    const std::size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos) << label << " not in\n" << text;
    EXPECT_NE(text.substr(at, text.find('\n', at) - at).find(amount), std::string::npos) << label << "\n" << text;
  }
  // The counter's number on the line of its label.
  const std::size_t label = text.find("Rechnungsnummer");
  ASSERT_NE(label, std::string::npos) << text;
  const std::string numberLine = text.substr(label, text.find('\n', label) - label);
  EXPECT_NE(numberLine.find(" 1000"), std::string::npos) << numberLine;
  // The day's date the program started with, beside the number.
  const std::size_t dateLabel = numberLine.find("Datum");
  ASSERT_NE(dateLabel, std::string::npos) << numberLine;
  EXPECT_NE(numberLine.find(StringTime(GetSysTime(), "%d.%m.%Y").GetData(), dateLabel), std::string::npos)
      << numberLine;

  // The invoice stored under its number, the counter gone on, the stock booked out.
  demo::UseInstallation(installation_.Folder());
  QVTMask heads(0, nullptr);
  heads.Open("BK", "", false);
  heads.Invalidate();
  *heads.FieldLink("bknr") = "1000";
  ASSERT_EQ(heads.Read(1, heads.FieldLink("bknr"), 0), 0);
  EXPECT_EQ(Trimmed(heads.FieldLink("bksumme")->GetData()), "27.70");
  EXPECT_EQ(Trimmed(heads.FieldLink("bkust")->GetData()), "2.27");
  EXPECT_EQ(Trimmed(heads.FieldLink("bkbrutto")->GetData()), "29.97");
  EXPECT_EQ(Trimmed(heads.FieldLink("bkort")->GetData()), "89077 Ulm");

  EXPECT_EQ(StoredStock("1001"), "992");
  EXPECT_EQ(StoredStock("1002"), "1992");
  EXPECT_EQ(StoredStock("2001"), "19");
}

// "Kunden" opened from the application list; a click on the name makes the name the key,
// F4 lists the customers by name, the name typed into the list's key edit searches, and
// Enter shows the customer found.
void FindACustomerByName(CMainFrame& frame, programtest::InfoListChoice& chosen, std::string& shown) {
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Kunden") frame.Call(kCallOpenEntry, new ChainRequest{.job = entry, .keyText = "", .selection = nullptr}, nullptr);
  AppWindow* window = nullptr;
  ASSERT_TRUE(WaitForInvoice([&] { return (window = programtest::FindSubWindow<AppWindow>(frame)) != nullptr; }));
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  ASSERT_NE(verw, nullptr);
  ASSERT_TRUE(WaitForInvoice([&] {
    return window->isVisible() && verw->GetAppMode() == verwmode::kKeyEntry && window->GetPendingCount() == 0;
  }));
  auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* name = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdname"));
  auto* town = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzkdort"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(town, nullptr);
  frame.Area().setActiveSubWindow(window);
  QTest::mouseClick(name, Qt::LeftButton);
  ASSERT_TRUE(WaitForInvoice([&] { return window->GetPendingCount() == 0; }));
  const int info = programtest::ButtonOf(*window->FKeys(), "INFO");
  ASSERT_GT(info, 0);
  {
    const std::unique_ptr<QTimer> choose = programtest::ChooseInInfoList("schu", chosen, 1, true);
    QTest::keyClick(name, static_cast<Qt::Key>(Qt::Key_F1 + info - 1));
    ASSERT_TRUE(WaitForInvoice([&] { return chosen.done; }));
  }
  ASSERT_TRUE(WaitForInvoice([&] { return verw->Record().status == 2 && window->GetPendingCount() == 0; }));
  shown = programtest::Shown(*town);
  frame.close();
}

TEST_F(ProgramInvoiceTest, ACustomerIsFoundByNameInTheInfoList) {
  programtest::InfoListChoice chosen;
  std::string town;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { FindACustomerByName(frame, chosen, town); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_EQ(chosen.keyEdits, 1);  // the name's key edit
  EXPECT_EQ(chosen.firstColumn, "102");
  EXPECT_NE(chosen.secondColumn.find("Schulze"), std::string::npos) << chosen.secondColumn;
  EXPECT_EQ(town, "Kempten");
}

// "Kundenliste drucken" from the application list: its report dialog, started, prints
// the customers into the list's file and closes.
void PrintTheCustomerList(CMainFrame& frame, std::vector<std::string>& boxes) {
  AppRecordList entries;
  ReadAppRecordListByJob(entries, 2, 22);
  const AppRecord* list = nullptr;
  for (const AppRecord& entry : entries)
    if (entry.name == "Kundenliste drucken") list = &entry;
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(frame.runEntry);
  frame.runEntry(*list);
  QVTReportDlg* dialog = nullptr;
  ASSERT_TRUE(WaitForInvoice([&] { return (dialog = programtest::FindSubWindow<QVTReportDlg>(frame)) != nullptr; }));
  EXPECT_EQ(dialog->StartRun(), 1);
  EXPECT_TRUE(WaitForInvoice([&] {
    // The run's end is told in a box, answered as a person would.
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      std::string text;
      for (QLabel* label : box->findChildren<QLabel*>()) text += label->text().toStdString() + " ";
      boxes.push_back(text);
      box->accept();
    }
    return programtest::FindSubWindow<QVTReportDlg>(frame) == nullptr && CQVTLoop::LivingLoops() == 0;
  }));
  frame.close();
}

TEST_F(ProgramInvoiceTest, TheCustomerListPrintsEveryCustomer) {
  std::vector<std::string> boxes;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&boxes](CMainFrame& frame) { PrintTheCustomerList(frame, boxes); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  const fs::path pdf = fs::path(installation_.Folder()) / "Mandant0" / "KUNDEN.PDF";
  ASSERT_TRUE(fs::exists(pdf)) << "the list was not printed";
  const std::string text = testsupport::PdfText(pdf);
  for (const char* expected : {"Kundenliste", "Meier", "Ulm", "Schulze", "Kempten"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
  for (const std::string& box : boxes) EXPECT_EQ(box.find("Fehler"), std::string::npos) << box;
}

}  // namespace
