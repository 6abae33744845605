// An invoice of the demo in the runtime program, through QvtMain under offscreen Qt on the
// demo installation with its articles and the invoice's print: "Belege" opened from the
// application list, its tab "1-Rechnung" clicked, a new invoice started on the number the
// invoices' counter shows, the customer keyed into its head, three lines keyed in the
// line-item window (two by article number, one chosen from the articles' info list with
// F4), the invoice stored with OK, which prints it into "RECHNUNG.PDF" and books the
// quantities out of the articles' stock. The PDF holds the customer, the lines, the total
// and the number. The customers' list report prints every customer into "KUNDEN.PDF".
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
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/pdf_text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kInvoiceFunctionTab = 4138;  // the call-back of a document function's tab

using programtest::WaitForInvoice;
using programtest::WriteTheInvoice;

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

  // The printed invoice: its number, its lines with their amounts, its total.
  const fs::path pdf = fs::path(installation_.Folder()) / "Mandant0" / "RECHNUNG.PDF";
  ASSERT_TRUE(fs::exists(pdf)) << "the invoice was not printed";
  const std::string text = testsupport::PdfText(pdf);
  // Amounts in the user's number format.
  for (const char* expected : {"Meier", "Schraube M6", "Mutter M6", "Fachbuch Schrauben", "2,00", "0,80", "24,90", "27,70"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
  EXPECT_NE(text.find("Beleg                1000"), std::string::npos) << text;  // the counter's number

  // The invoice stored under its number, the counter gone on, the stock booked out.
  demo::UseInstallation(installation_.Folder());
  QVTMask heads(0, nullptr);
  heads.Open("BK", "", false);
  heads.Invalidate();
  *heads.FieldLink("bknr") = "1000";
  ASSERT_EQ(heads.Read(1, heads.FieldLink("bknr"), 0), 0);
  EXPECT_EQ(Trimmed(heads.FieldLink("bksumme")->GetData()), "27.70");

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
