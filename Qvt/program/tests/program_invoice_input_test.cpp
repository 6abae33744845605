// Invoices of the demo keyed in the runtime program as a person keys them, for what a
// person types that the invoice must take as meant: both tax rates whose taxes round
// differently line by line and rate by rate, a credit line with a negative quantity, a
// letter typed into a price, an invoice left without lines, and an article's change
// dropped with Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/tests/demo_printer.h"
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/program/tests/stored_lines.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "testsupport/pdf_text.h"

namespace {

namespace fs = std::filesystem;
using programtest::Invoice;
using programtest::WaitForInvoice;

struct ArticleLine {
  const char* article;
  const char* quantity;
};

// The head of a new invoice keyed after F2: the customer's name.
void StartAnInvoice(CMainFrame& frame, Invoice& invoice) {
  ASSERT_NO_FATAL_FAILURE(programtest::OpenTheInvoices(frame, invoice));
  auto* controls = dynamic_cast<WindowPageControls*>(invoice.window->Controls());
  ASSERT_NE(controls, nullptr);
  invoice.number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  ASSERT_NE(invoice.number, nullptr);
  invoice.number->setFocus();
  QTest::keyClick(invoice.number, Qt::Key_F2);
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kDocument; }));
  ASSERT_TRUE(invoice.Idle());
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.window->isActiveWindow(); }));
}

QVTFieldEdit* HeadField(const Invoice& invoice, const char* symbol) {
  auto* controls = dynamic_cast<WindowPageControls*>(invoice.window->Controls());
  return controls != nullptr ? dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf(symbol)) : nullptr;
}

// F5 from the head into the line window.
void OpenTheLines(CMainFrame& frame, Invoice& invoice) {
  QVTFieldEdit* customer = HeadField(invoice, "zzbkname");
  ASSERT_NE(customer, nullptr);
  const int lineKey = programtest::ButtonOf(*invoice.window->FKeys(), "POS.");
  ASSERT_GT(lineKey, 0);
  QTest::keyClick(customer, static_cast<Qt::Key>(Qt::Key_F1 + lineKey - 1));
  ASSERT_TRUE(WaitForInvoice([&] {
    invoice.lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return invoice.verw->State().Mode() == verwmode::kLines && invoice.lines != nullptr &&
           invoice.lines->isVisible() && invoice.lines->InPlaceEditor() != nullptr;
  }));
  ASSERT_TRUE(invoice.Idle());
}

// F10 leaves the lines, F10 in the close stores (and prints) the invoice.
void StoreWithOk(Invoice& invoice) {
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(invoice.Idle());
  QTest::keyClick(HeadField(invoice, "zzbkname"), Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(invoice.Idle());
}

// A new invoice to "Meier" with the lines, stored with OK.
void KeyAndStore(CMainFrame& frame, const std::vector<ArticleLine>& lines) {
  const programtest::MessageBoxFailure boxes;
  Invoice invoice;
  ASSERT_NO_FATAL_FAILURE(StartAnInvoice(frame, invoice));
  QVTFieldEdit* customer = HeadField(invoice, "zzbkname");
  ASSERT_NE(customer, nullptr);
  customer->setFocus();
  QTest::keyClicks(customer, "Meier");
  ASSERT_TRUE(invoice.Idle());
  ASSERT_NO_FATAL_FAILURE(OpenTheLines(frame, invoice));
  for (const ArticleLine& line : lines) {
    ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, line.article));
    ASSERT_NO_FATAL_FAILURE(programtest::KeyQuantity(invoice, line.quantity));
  }
  ASSERT_NO_FATAL_FAILURE(StoreWithOk(invoice));
}

// The line of the printed text that starts with label (from label on).
std::string PrintedLine(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return {};
  return text.substr(at, text.find('\n', at) - at);
}

class ProgramInvoiceInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cups_ = programtest::StartDemoPrinter(); }
  static void TearDownTestSuite() { programtest::EndDemoPrinter(cups_); }

  void SetUp() override {
    programtest::PrepareProgramTest();
    demo::UseInstallation(installation_.Folder());
    demo::WriteDemoRecords(installation_.Folder());
    ClearQVTMaskCache();
  }
  fs::path Printed() const { return fs::path(installation_.Folder()) / "Mandant0" / "RECHNUNG.PDF"; }

  programtest::DemoInstallation installation_;
  static testsupport::PrivateCups* cups_;
};

testsupport::PrivateCups* ProgramInvoiceInputTest::cups_ = nullptr;

// Screws and nuts at 19 %, books at 7 %, and one book given back (a credit line of -1):
// line by line the taxes would be 0,05 + 0,06 + 3,49 - 1,74 = 1,86; the invoice taxes
// each rate's net once: 19 % of 0,55 is 0,10, 7 % of 24,90 is 1,74, together 1,84.
TEST_F(ProgramInvoiceInputTest, EachTaxRateIsTaxedOnItsNetAndACreditLineCounts) {
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) {
    KeyAndStore(frame, {{"1001", "1"}, {"1002", "3"}, {"2001", "2"}, {"2001", "-1"}});
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  ASSERT_TRUE(fs::exists(Printed())) << "the invoice was not printed";
  const std::string text = testsupport::PdfText(Printed());
  // The credit line prints its negative amount.
  EXPECT_NE(text.find("-24,90"), std::string::npos) << text;
  for (const auto& [label, amounts] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"Nettobetrag", {"25,45"}},
           {"19 % USt auf", {"0,55", "0,10"}},
           {"7 % USt auf", {"24,90", "1,74"}},
           {"Gesamtbetrag", {"27,29"}}}) {
    const std::string line = PrintedLine(text, label);
    ASSERT_FALSE(line.empty()) << label << " not in\n" << text;
    for (const std::string& amount : amounts) EXPECT_NE(line.find(amount), std::string::npos) << line;
  }
  // The stock: the credit line's book came back.
  demo::UseInstallation(installation_.Folder());
  EXPECT_EQ(programtest::StoredStock("1001"), "999");
  EXPECT_EQ(programtest::StoredStock("1002"), "1997");
  EXPECT_EQ(programtest::StoredStock("2001"), "19");
}

// While it lives, every message box but the end question is answered "Ja" or "OK" as
// soon as it shows (a timer that runs inside the box's own loop), and its text kept.
class BoxAnswers {
 public:
  BoxAnswers() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || programtest::IsEndQuestion(*box)) return;
      texts.push_back(box->text().toStdString());
      QAbstractButton* button = box->button(QMessageBox::Yes);
      if (button == nullptr) button = box->button(QMessageBox::Ok);
      if (button != nullptr)
        button->click();
      else
        box->accept();
    });
    timer_.start(10);
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

// An invoice with a head but no line: OK in its close says why it is not stored and keeps
// it open; nothing is stored, printed or counted, and the next invoice gets the number.
// Enter on the number field emptied asks for a number rather than naming "Beleg 0".
TEST_F(ProgramInvoiceInputTest, AnInvoiceWithoutLinesIsNotStored) {
  BoxAnswers boxes;
  std::string nextNumber;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    Invoice invoice;
    ASSERT_NO_FATAL_FAILURE(StartAnInvoice(frame, invoice));
    QVTFieldEdit* customer = HeadField(invoice, "zzbkname");
    ASSERT_NE(customer, nullptr);
    customer->setFocus();
    QTest::keyClicks(customer, "Meier");
    ASSERT_TRUE(invoice.Idle());
    ASSERT_NO_FATAL_FAILURE(OpenTheLines(frame, invoice));
    QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F10);
    ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kDocumentClose; }));
    ASSERT_TRUE(invoice.Idle());
    QTest::keyClick(customer, Qt::Key_F10);
    ASSERT_TRUE(WaitForInvoice([&] { return !boxes.texts.empty(); })) << "OK stored the empty invoice without a word";
    ASSERT_TRUE(invoice.Idle());
    EXPECT_EQ(invoice.verw->State().Mode(), verwmode::kDocumentClose);
    // Esc leaves it (a question about the typed head answered "Ja").
    QTest::keyClick(customer, Qt::Key_Escape);
    ASSERT_TRUE(WaitForInvoice([&] {
      return invoice.verw->State().Mode() == verwmode::kKeyEntry && invoice.window->GetPendingCount() == 0;
    }));
    nextNumber = programtest::Shown(*invoice.number);
    // Enter on an emptied number asks for one.
    const std::size_t before = boxes.texts.size();
    invoice.number->setFocus();
    invoice.number->selectAll();
    QTest::keyClick(invoice.number, Qt::Key_Backspace);
    QTest::keyClick(invoice.number, Qt::Key_Return);
    ASSERT_TRUE(WaitForInvoice([&] { return boxes.texts.size() > before; }));
    ASSERT_TRUE(invoice.Idle());
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_NE(boxes.texts.front().find("keine Positionen"), std::string::npos) << boxes.texts.front();
  EXPECT_EQ(boxes.texts.back(), "Bitte eine Belegnummer eingeben.");
  EXPECT_EQ(nextNumber, "1000");
  EXPECT_FALSE(fs::exists(Printed()));
  EXPECT_TRUE(programtest::StoredDemoLines("1000").empty());
  demo::UseInstallation(installation_.Folder());
  QVTMask heads(0, nullptr);
  heads.Open("BK", "", false);
  heads.Invalidate();
  *heads.FieldLink("bknr") = "1000";
  EXPECT_NE(heads.Read(1, heads.FieldLink("bknr"), 0), 0) << "the empty invoice was stored";
}

// "1O,50" typed for a price, an "O" where a zero was meant: Enter refuses it with the
// reason and keeps the line on the price as typed; corrected to "10,50" the line costs
// 10,50. Before, the letter was dropped unseen and the screw cost 1,50.
TEST_F(ProgramInvoiceInputTest, ALetterInAPriceIsRefusedWithItsReasonNotDropped) {
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
  BoxAnswers boxes;
  std::string keptText;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    Invoice invoice;
    ASSERT_NO_FATAL_FAILURE(StartAnInvoice(frame, invoice));
    QVTFieldEdit* customer = HeadField(invoice, "zzbkname");
    ASSERT_NE(customer, nullptr);
    customer->setFocus();
    QTest::keyClicks(customer, "Meier");
    ASSERT_TRUE(invoice.Idle());
    ASSERT_NO_FATAL_FAILURE(OpenTheLines(frame, invoice));
    ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, "1001"));
    ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kLineField; }));
    ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, ""));   // the name
    ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, "1"));  // the quantity
    ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, "1O,50"));
    ASSERT_TRUE(WaitForInvoice([&] { return !boxes.texts.empty(); })) << "the price was taken without a word";
    ASSERT_TRUE(invoice.Idle());
    ASSERT_NE(invoice.lines->InPlaceEditor(), nullptr);
    keptText = invoice.lines->InPlaceEditor()->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, "10,50"));
    for (int field = 0; field < 3 && invoice.verw->State().Mode() == verwmode::kLineField; ++field)
      ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, ""));
    ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kLines; }));
    ASSERT_NO_FATAL_FAILURE(StoreWithOk(invoice));
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts.front().find("keine Zahl"), std::string::npos) << boxes.texts.front();
  EXPECT_EQ(keptText, "1O,50");
  ASSERT_TRUE(fs::exists(Printed())) << "the invoice was not printed";
  const std::string line = PrintedLine(testsupport::PdfText(Printed()), "Nettobetrag");
  EXPECT_NE(line.find("10,50"), std::string::npos) << line;
}

// "Artikel" asks before Esc drops what was typed into an article, as "Kunden" and
// "Belege" do: "Nein" keeps the article in its change with the text typed, "Ja" drops it.
TEST_F(ProgramInvoiceInputTest, EscInAnArticleAsksBeforeTheTypedChangeGoes) {
  std::vector<std::pair<std::string, std::string>> seen;  // the question, the name then
  bool stillChanging = false;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    AppRecordList applications;
    ReadAppRecordListByJob(applications, 1, 1);
    for (const AppRecord& entry : applications)
      if (entry.name == "Artikel")
        frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
    AppWindow* window = nullptr;
    ASSERT_TRUE(WaitForInvoice([&] { return (window = programtest::FindSubWindow<AppWindow>(frame)) != nullptr; }));
    auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
    ASSERT_NE(verw, nullptr);
    const auto idle = [&] { return WaitForInvoice([&] { return window->GetPendingCount() == 0; }); };
    ASSERT_TRUE(WaitForInvoice([&] { return window->isVisible() && verw->State().Mode() == verwmode::kKeyEntry; }));
    ASSERT_TRUE(idle());
    auto* controls = dynamic_cast<WindowPageControls*>(window->Controls());
    ASSERT_NE(controls, nullptr);
    auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzarnr"));
    auto* name = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzarname"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(name, nullptr);
    frame.Area().setActiveSubWindow(window);
    ASSERT_TRUE(WaitForInvoice([&] {
      number->setFocus();
      return number->hasFocus();
    }));
    number->selectAll();
    QTest::keyClicks(number, "1001");
    QTest::keyClick(number, Qt::Key_Return);
    ASSERT_TRUE(WaitForInvoice([&] { return verw->Record().status == 2; }));
    ASSERT_TRUE(idle());
    const int change = programtest::ButtonOf(*window->FKeys(), "ND.");  // " ÄND."
    ASSERT_GT(change, 0);
    QTest::keyClick(number, static_cast<Qt::Key>(Qt::Key_F1 + change - 1));
    ASSERT_TRUE(WaitForInvoice([&] { return verw->State().Mode() == verwmode::kDataEntry; }));
    ASSERT_TRUE(idle());
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "Schraube M8");
    for (const QMessageBox::StandardButton pressed : {QMessageBox::No, QMessageBox::Yes}) {
      const auto answer = programtest::AnswerWhenShown<QMessageBox>([&seen, pressed, name](QMessageBox* box) {
        seen.emplace_back(box->text().toStdString(), programtest::Shown(*name));
        box->button(pressed)->click();
      });
      QTest::keyClick(name, Qt::Key_Escape);
      ASSERT_TRUE(WaitForInvoice([&] { return seen.size() == (pressed == QMessageBox::No ? 1u : 2u); }));
      ASSERT_TRUE(idle());
      if (pressed == QMessageBox::No) stillChanging = verw->State().Mode() == verwmode::kDataEntry;
    }
    ASSERT_TRUE(WaitForInvoice([&] { return verw->State().Mode() == verwmode::kKeyEntry; }));
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& [question, shown] : seen) {
    EXPECT_EQ(question, "Daten sind nicht gespeichert ! Trotzdem abbrechen ?");
    EXPECT_EQ(shown, "Schraube M8");
  }
  EXPECT_TRUE(stillChanging) << "\"Nein\" left the change";
  // "Ja" dropped the typed name: the article keeps its own.
  demo::UseInstallation(installation_.Folder());
  QVTMask articles(0, nullptr);
  articles.Open("AR", "", false);
  articles.Invalidate();
  *articles.FieldLink("arnr") = "1001";
  ASSERT_EQ(articles.Read(1, articles.FieldLink("arnr"), 0), 0);
  EXPECT_EQ(std::string(articles.FieldLink("arname")->GetData()).substr(0, 11), "Schraube M6");
}

}  // namespace
