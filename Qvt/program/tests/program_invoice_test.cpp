// An invoice of the demo in the runtime program, through QvtMain under offscreen Qt on the
// demo installation with its articles and the invoice's print: "Belege" opened from the
// application list, its tab "1-Rechnung" clicked, a new invoice started on the number the
// invoices' counter shows, the customer and its address keyed into its head, three lines
// keyed in the line-item window (two by article number, one chosen from the articles'
// info list with F4), the invoice stored with OK, which prints it into "RECHNUNG.PDF" and
// books the quantities out of the articles' stock; read again, it shows in the preview
// and prints from there. The PDF reads as an invoice: sender, customer and address,
// title, number, date, headings, lines, net, tax and gross. The customers' list report
// prints every customer into "KUNDEN.PDF".
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "Qvt/jobs/app_commands.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/printview/preview_tool.h"
#include "Qvt/printview/print_view.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/program/tests/demo_printer.h"
#include "Qvt/program/tests/info_list_chooser.h"
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/program/tests/stored_lines.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "examples/demo_installation/booking_rule.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/cups_server.h"
#include "testsupport/pdf_text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using programtest::WaitForInvoice;

std::string Trimmed(const char* text) {
  std::string value = text != nullptr ? text : "";
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

std::string StoredStock(const char* article) { return programtest::StoredStock(article); }

// The entry of an application window's menu (the frame's menu bar while the window is
// active); null when there is none.
QAction* WindowMenuEntry(CMainFrame& frame, const QString& menuText, const QString& entryText) {
  for (QAction* menu : frame.menuBar()->actions())
    if (menu->menu() != nullptr && menu->text().remove('&') == menuText)
      for (QAction* entry : menu->menu()->actions())
        if (entry->text().remove('&').contains(entryText)) return entry;
  return nullptr;
}

// The preview that output opened: it lies inside the frame at a readable size, its tool
// bar is part of it, and it shows the first of the pages once the form has made them all.
QPointer<QVTPrintView> AwaitPreview(CMainFrame& frame) {
  QPointer<QVTPrintView> view;
  const bool shown = WaitForInvoice([&] {
    view = programtest::FindSubWindow<QVTPrintView>(frame);
    return !view.isNull() && view->isVisible() && view->CurrentPage() == 1 && view->Tool() != nullptr &&
           view->Tool()->Button(QVTPrintPreViewTool::kPrint)->isEnabled();
  });
  EXPECT_TRUE(shown) << "no preview with pages";
  if (!shown) return {};
  const QRect area = frame.Area().viewport()->rect();
  EXPECT_TRUE(area.contains(view->geometry())) << "the preview lies outside the frame";
  EXPECT_GE(view->width(), area.width() * 3 / 4);
  EXPECT_GE(view->height(), area.height() * 3 / 4);
  EXPECT_TRUE(view->isAncestorOf(view->Tool()) && !view->Tool()->isWindow()) << "the tool bar is a window of its own";
  EXPECT_TRUE(view->rect().contains(view->Tool()->geometry()));
  EXPECT_GE(view->PageCount(), 1);
  return view;
}

// "Drucken" in the preview: it closes and its pages go where the form's parameters send
// them.
void PrintFromPreview(QPointer<QVTPrintView> view, const fs::path& pdf) {
  ASSERT_FALSE(view.isNull());
  view->Tool()->Button(QVTPrintPreViewTool::kPrint)->click();
  ASSERT_TRUE(WaitForInvoice([&] { return view.isNull() && fs::exists(pdf) && fs::file_size(pdf) > 0; }))
      << "printing from the preview wrote no " << pdf;
}


void WriteTheInvoice(CMainFrame& frame, programtest::InfoListChoice& chosen, const fs::path& userFolder,
                     const fs::path& spooled) {
  programtest::Invoice invoice;
  ASSERT_NO_FATAL_FAILURE(programtest::StoreTheInvoice(frame, chosen, invoice));
  QVTVerw* verw = invoice.verw;
  QVTFieldEdit* number = invoice.number;
  // The stored invoice read again by its number; "Seitenansicht" shows it in the preview
  // (the form's own file is written only when the preview prints).
  const fs::path pdf = userFolder / "RECHNUNG.PDF";
  ASSERT_TRUE(WaitForInvoice([&] { return fs::exists(pdf); })) << "storing printed nothing";
  fs::remove(pdf);
  // F4 lists the invoices stored, though the number field shows the next one's number:
  // the first row is the invoice just stored, taken with Enter.
  std::string listed;
  {
    int emptyLooks = 0;
    QTimer take;
    take.setInterval(20);
    QObject::connect(&take, &QTimer::timeout, [&] {
      CFinfoDlg* list = programtest::FindShown<CFinfoDlg>();
      if (list == nullptr || list->SearchPending()) return;
      const bool empty = list->GetGridRowCount() == 0;
      if (empty && ++emptyLooks < 100) return;
      take.stop();
      listed = empty ? "none" : list->GetGridData(0, 0);
      if (!empty) list->Grid().SelectRow(0);
      list->Grid().setFocus();
      QTest::keyClick(&list->Grid(), empty ? Qt::Key_Escape : Qt::Key_Return);
    });
    take.start();
    const int info = programtest::ButtonOf(*invoice.window->FKeys(), "INFO");
    ASSERT_GT(info, 0);
    number->setFocus();
    QTest::keyClick(number, static_cast<Qt::Key>(Qt::Key_F1 + info - 1));
    ASSERT_TRUE(WaitForInvoice([&] { return !listed.empty(); })) << "F4 showed no list";
  }
  EXPECT_EQ(Trimmed(listed.c_str()), "1000");
  ASSERT_TRUE(WaitForInvoice([&] { return verw->Record().status == 2 && invoice.window->GetPendingCount() == 0; }));
  QAction* pageView = mainframe::FindMenuCommand(*frame.menuBar(), kCmdPrintPreview);
  ASSERT_NE(pageView, nullptr);
  ASSERT_TRUE(WaitForInvoice([&] {
    frame.Area().setActiveSubWindow(invoice.window);
    return pageView->isEnabled();
  }));
  pageView->trigger();
  QPointer<QVTPrintView> view = AwaitPreview(frame);
  ASSERT_FALSE(view.isNull());
  // In front of the invoices, which went back to key entry meanwhile, and in "Fenster".
  ASSERT_TRUE(invoice.Idle());
  EXPECT_EQ(frame.Area().activeSubWindow(), view.data()) << "the preview opened behind the invoices";
  EXPECT_TRUE(programtest::InWindowMenu(frame, view->windowTitle()));
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_invoice_preview"));
  ASSERT_NO_FATAL_FAILURE(PrintFromPreview(view, pdf));
  ASSERT_TRUE(invoice.Idle());

  // F9 and "Ja" to "Beleg spoolen ?" spools the invoice; "Gespoolte Rechnungen drucken"
  // of the window's menu "Druck" prints the spool file on the printer it was made for.
  if (!spooled.empty()) {
    ASSERT_TRUE(WaitForInvoice([&] {
      if (verw->Record().status == 2) return true;
      number->setFocus();
      number->selectAll();
      QTest::keyClicks(number, "1000");
      QTest::keyClick(number, Qt::Key_Return);
      return false;
    }));
    ASSERT_TRUE(invoice.Idle());
    const int spoolKey = programtest::ButtonOf(*invoice.window->FKeys(), "SPOOL");
    number->setFocus();
    QTest::keyClick(number, spoolKey > 0 ? static_cast<Qt::Key>(Qt::Key_F1 + spoolKey - 1) : Qt::Key_F9);
    // The spool file lies in the user's own folder of the client firm.
    fs::path spoolFile;
    ASSERT_TRUE(WaitForInvoice([&] {
      for (const auto& file : fs::recursive_directory_iterator(userFolder))
        if (file.path().filename() == "QVT1bp00.SP1" && file.file_size() > 0) spoolFile = file.path();
      return !spoolFile.empty();
    })) << "nothing spooled";
    ASSERT_TRUE(invoice.Idle());
    frame.Area().setActiveSubWindow(invoice.window);
    QAction* spoolPrint =
        WindowMenuEntry(frame, QStringLiteral("Druck"), QStringLiteral("Gespoolte Rechnungen drucken"));
    ASSERT_NE(spoolPrint, nullptr) << "the window's menu offers no print of the spool file";
    spoolPrint->trigger();
    ASSERT_TRUE(WaitForInvoice([&] {
      return fs::exists(spooled) && fs::file_size(spooled) > 0 && !fs::exists(spoolFile);
    })) << "the spool file was not printed";
    const std::string printed = testsupport::PdfText(spooled);
    EXPECT_NE(printed.find("Fachbuch Schrauben"), std::string::npos) << printed;
  }
  frame.close();
}

// The invoices print on a print system of the suite's own whose default queue captures
// into a file (the spooled invoice goes there); without one the spooling is left out and
// the test reports itself skipped.

class ProgramInvoiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cups_ = programtest::StartDemoPrinter(); }
  static void TearDownTestSuite() { programtest::EndDemoPrinter(cups_); }

  void SetUp() override {
    programtest::PrepareProgramTest();
    if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
    demo::UseInstallation(installation_.Folder());
    demo::WriteDemoRecords(installation_.Folder());
    ClearQVTMaskCache();
  }
  programtest::DemoInstallation installation_;
  static testsupport::PrivateCups* cups_;
};

testsupport::PrivateCups* ProgramInvoiceTest::cups_ = nullptr;

TEST_F(ProgramInvoiceTest, AnInvoiceOfThreeLinesIsStoredPrintedAndBooked) {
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
    WriteTheInvoice(*frame, chosen, fs::path(installation_.Folder()) / "Mandant0",
                    cups_ != nullptr ? fs::path(cups_->Output("DEMO")) : fs::path());
    if (frame->isVisible()) frame->close();
    if (frame->isVisible()) QCoreApplication::exit(1);
  });
  QTimer answer;  // a box that comes up is answered, so that the run ends, and counted
  QObject::connect(&answer, &QTimer::timeout, [&boxes] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      std::string text;
      for (QLabel* label : box->findChildren<QLabel*>()) text += label->text().toStdString() + " ";
      auto* question = qobject_cast<QMessageBox*>(box);
      if (question != nullptr && text.find("Beleg spoolen") != std::string::npos) {
        question->button(QMessageBox::Yes)->click();  // the test's F9 asks to spool
        return;
      }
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
  // Net, tax and gross under the lines, each on its label's line: the screws and nuts
  // (key 1) taxed at 19 %, the book (key 2) at 7 %, each rate on its net.
  for (const auto& [label, amount] : std::vector<std::pair<std::string, std::string>>{
           {"Nettobetrag", "27,70"}, {"19 % USt auf", "0,53"}, {"7 % USt auf", "1,74"}, {"Gesamtbetrag", "29,97"}}) {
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
  // The spooled invoice's print needs the suite's own print system: without one the
  // run says that part was left out rather than passing it unseen.
  if (cups_ == nullptr) GTEST_SKIP() << "CUPS (cupsd, lpadmin) is not installed: the spooled invoice was not printed";
}

// "Kunden" opened from the application list; a click on the name makes the name the key,
// F4 lists the customers by name, the name typed into the list's key edit searches, and
// Enter shows the customer found.
void FindACustomerByName(CMainFrame& frame, programtest::InfoListChoice& chosen, std::string& shown) {
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Kunden") frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  AppWindow* window = nullptr;
  ASSERT_TRUE(WaitForInvoice([&] { return (window = programtest::FindSubWindow<AppWindow>(frame)) != nullptr; }));
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  ASSERT_NE(verw, nullptr);
  ASSERT_TRUE(WaitForInvoice([&] {
    return window->isVisible() && verw->State().Mode() == verwmode::kKeyEntry && window->GetPendingCount() == 0;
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

// "Kundenliste drucken" from the menu "Listen" of "Kunden": its report dialog, started with F10,
// prints the customers. With the demo user's preview the pages come in the preview,
// inside the frame, and "Drucken" there writes the list's file; with the preview turned
// off in "Ansicht" the file is written at once.
void PrintTheCustomerList(CMainFrame& frame, bool preview, const fs::path& pdf, std::vector<std::string>& boxes) {
  frame.showNormal();
  frame.resize(800, 600);
  if (!preview) {
    QAction* setting = mainframe::FindMenuCommand(*frame.menuBar(), mainframe::kCmdViewPreview);
    ASSERT_NE(setting, nullptr);
    ASSERT_TRUE(setting->isChecked()) << "the demo user previews";
    setting->trigger();
    ASSERT_FALSE(setting->isChecked());
  }
  // "Kunden" opened from the application list, its menu "Listen".
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Kunden")
      frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  AppWindow* customers = nullptr;
  ASSERT_TRUE(WaitForInvoice([&] {
    customers = programtest::FindSubWindow<AppWindow>(frame);
    return customers != nullptr && customers->isVisible() && customers->GetPendingCount() == 0;
  }));
  QAction* list = nullptr;
  ASSERT_TRUE(WaitForInvoice([&] {
    frame.Area().setActiveSubWindow(customers);
    list = WindowMenuEntry(frame, QStringLiteral("Listen"), QStringLiteral("Kundenliste drucken"));
    return list != nullptr && list->isEnabled();
  })) << "the customers' menu offers no list";
  list->trigger();
  QVTReportDlg* dialog = nullptr;
  ASSERT_TRUE(WaitForInvoice([&] { return (dialog = programtest::FindSubWindow<QVTReportDlg>(frame)) != nullptr; }));
  ASSERT_TRUE(WaitForInvoice([&] { return dialog->isVisible(); }));
  QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_F10);
  const auto runEnded = [&] {
    // A box of the run is answered as a person would, and kept.
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      std::string text;
      for (QLabel* label : box->findChildren<QLabel*>()) text += label->text().toStdString() + " ";
      boxes.push_back(text);
      box->accept();
    }
    return programtest::FindSubWindow<QVTReportDlg>(frame) == nullptr && CQVTLoop::LivingLoops() == 0;
  };
  if (preview) {
    QPointer<QVTPrintView> view = AwaitPreview(frame);
    ASSERT_FALSE(view.isNull());
    ASSERT_TRUE(WaitForInvoice(runEnded));
    EXPECT_FALSE(fs::exists(pdf)) << "the preview printed before it was asked to";
    EXPECT_TRUE(programtest::Screenshot(frame, "qvt_customer_list_preview"));
    ASSERT_NO_FATAL_FAILURE(PrintFromPreview(view, pdf));
  } else {
    ASSERT_TRUE(WaitForInvoice(runEnded));
    EXPECT_EQ(programtest::FindSubWindow<QVTPrintView>(frame), nullptr);
  }
  frame.close();
}

void ExpectTheCustomers(const fs::path& pdf) {
  ASSERT_TRUE(fs::exists(pdf)) << "the list was not printed";
  const std::string text = testsupport::PdfText(pdf);
  for (const char* expected : {"Kundenliste", "Meier", "Ulm", "Schulze", "Kempten"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
}

TEST_F(ProgramInvoiceTest, TheCustomerListComesInThePreviewWhichPrintsEveryCustomer) {
  std::vector<std::string> boxes;
  const fs::path pdf = fs::path(installation_.Folder()) / "Mandant0" / "KUNDEN.PDF";
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { PrintTheCustomerList(frame, true, pdf, boxes); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  ExpectTheCustomers(pdf);
  for (const std::string& box : boxes) EXPECT_EQ(box.find("Fehler"), std::string::npos) << box;
}

TEST_F(ProgramInvoiceTest, WithoutThePreviewTheCustomerListIsPrintedAtOnce) {
  std::vector<std::string> boxes;
  const fs::path pdf = fs::path(installation_.Folder()) / "Mandant0" / "KUNDEN.PDF";
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { PrintTheCustomerList(frame, false, pdf, boxes); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  ExpectTheCustomers(pdf);
  for (const std::string& box : boxes) EXPECT_EQ(box.find("Fehler"), std::string::npos) << box;
}

// The invoice entry the designer's tests share fails at the first message qvt shows, with
// the message's text, instead of waiting on until the test run gives up: here the form
// the store prints with cannot be read.
TEST_F(ProgramInvoiceTest, AMessageQvtShowsFailsTheInvoiceEntryAtOnceWithItsText) {
  {
    std::ofstream form(fs::path(installation_.Folder()) / "Formular" / "BK.FR", std::ios::binary | std::ios::trunc);
    form << "kein Formular";
  }
  ::testing::TestPartResultArray failures;
  programtest::ProgramRun run;
  {
    const ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    programtest::InfoListChoice chosen;
    run = programtest::RunAsDemo("/D:" + installation_.Folder(),
                                 [&chosen](CMainFrame& frame) { programtest::WriteTheInvoice(frame, chosen); });
  }
  EXPECT_TRUE(run.used);
  ASSERT_GT(failures.size(), 0) << "the message went unnoticed";
  // The first failure is the message itself, not a wait that ran out.
  const std::string first = failures.GetTestPartResult(0).message();
  EXPECT_NE(first.find("qvt showed a message:\nFehler beim Laden des Formulars BK.FR"), std::string::npos) << first;
}

// "Artikel" opened beside "Belege" shows the screw by its number; the invoice keyed and
// stored in "Belege" books 8 of its stock, and the open "Artikel" window shows the stock
// booked without the article being read again there.
void WatchTheStockWhileAnInvoiceBooks(CMainFrame& frame, programtest::InfoListChoice& chosen, std::string& before,
                                      std::string& after) {
  programtest::Invoice invoice;
  ASSERT_NO_FATAL_FAILURE(programtest::OpenTheInvoices(frame, invoice));
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Artikel")
      frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  AppWindow* articles = nullptr;
  ASSERT_TRUE(WaitForInvoice([&] {
    for (QMdiSubWindow* sub : frame.Area().subWindowList())
      if (auto* found = dynamic_cast<AppWindow*>(sub); found != nullptr && found != invoice.window && found->isVisible())
        articles = found;
    return articles != nullptr;
  }));
  auto* verw = dynamic_cast<QVTVerw*>(articles->GetApp()->Running());
  ASSERT_NE(verw, nullptr);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->State().Mode() == verwmode::kKeyEntry && articles->GetPendingCount() == 0; }));
  auto* controls = dynamic_cast<WindowPageControls*>(articles->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzarnr"));
  auto* stock = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzarbestand"));
  ASSERT_NE(number, nullptr);
  ASSERT_NE(stock, nullptr);
  ASSERT_TRUE(WaitForInvoice([&] {
    frame.activateWindow();
    frame.Area().setActiveSubWindow(articles);
    number->setFocus();
    return number->hasFocus();
  }));
  number->selectAll();
  QTest::keyClicks(number, "1001");
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitForInvoice([&] { return verw->Record().status == 2 && articles->GetPendingCount() == 0; }));
  before = programtest::Shown(*stock);
  frame.Area().setActiveSubWindow(invoice.window);
  ASSERT_NO_FATAL_FAILURE(programtest::KeyAndStoreTheInvoice(frame, chosen, invoice));
  WaitForInvoice([&] { return programtest::Shown(*stock) != before; });
  after = programtest::Shown(*stock);
  EXPECT_EQ(verw->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(programtest::Shown(*number), "1001");
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_article_stock_booked"));
  frame.close();
}

TEST_F(ProgramInvoiceTest, AnOpenArticleWindowShowsTheStockAnInvoiceBooked) {
  programtest::InfoListChoice chosen;
  std::string before;
  std::string after;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { WatchTheStockWhileAnInvoiceBooks(frame, chosen, before, after); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_EQ(before, "1000");
  EXPECT_EQ(after, "992");
  demo::UseInstallation(installation_.Folder());
  EXPECT_EQ(StoredStock("1001"), "992");
}

// The demo's booking rule with a group whose script, at the end of each booking, opens the
// customers' table, writes the customer record numbered as the invoice and closes the
// table again, all inside the invoice's store: the record is stored with the invoice.
TEST_F(ProgramInvoiceTest, ATableTheBookingScriptOpensAndClosesIsStoredWithTheInvoice) {
  demo::WriteBookingRule(installation_.Folder() + "/Formular/",
                         demo::ScriptGroup{"kunde3", 8,
                                           "RECORD KDREC { DBFIELD & kdnr; DBFIELD & kdname; DBFIELD & kdort; };\r\n"
                                           "KDREC KD;\r\n"
                                           "INT KDH;\r\n"
                                           "INT kunde3@ONGENERAL() {\r\n"
                                           "  DBOPEN# KDH, \"KD\", KD;\r\n"
                                           "  DBCLEAR# KDH;\r\n"
                                           "  KD.kdnr = STOI(bknr);\r\n"
                                           "  KD.kdname = \"Rechnung\";\r\n"
                                           "  DBWRITE# KDH;\r\n"
                                           "  DBCLOSE# KDH;\r\n"
                                           "  RETURN 0;\r\n"
                                           "}\r\n"});
  programtest::InfoListChoice chosen;
  // A box that comes up (a store taken back says so) fails the invoice entry with its text.
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + installation_.Folder(), [&](CMainFrame& frame) { programtest::WriteTheInvoice(frame, chosen); });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  demo::UseInstallation(installation_.Folder());
  QVTMask heads(0, nullptr);
  heads.Open("BK", "", false);
  heads.Invalidate();
  *heads.FieldLink("bknr") = "1000";
  EXPECT_EQ(heads.Read(1, heads.FieldLink("bknr"), 0), 0) << "the invoice was not stored";
  QVTMask customers(0, nullptr);
  customers.Open("KD", "", false);
  customers.Invalidate();
  *customers.FieldLink("kdnr") = "1000";
  ASSERT_EQ(customers.Read(1, customers.FieldLink("kdnr"), 0), 0) << "the script's record was not stored";
  EXPECT_EQ(Trimmed(customers.FieldLink("kdname")->GetData()), "Rechnung");
  EXPECT_EQ(StoredStock("1001"), "992");
}

}  // namespace
