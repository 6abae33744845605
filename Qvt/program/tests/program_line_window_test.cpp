// The line-item window of the demo's invoices in the runtime program, as a person meets it
// (QvtMain under offscreen Qt, logged on as "demo"): a draft opened in "Belege", changed,
// its lines entered. The rows are the mask's line group drawn line by line with the
// values of each line; the field being keyed has the mask field control of its item in
// place (an edit field over the designed item), and typing into it reaches the line. A
// text line ("T") is keyed in text mode over the text-line group's item, where F11 takes
// back what was typed. The window is kept as the screenshot qvt_line_window_rows.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstring>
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
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/program/tests/stored_lines.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtcom/base/c_numbers.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "testsupport/pdf_text.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFromKeyboard = 1;
constexpr const char* kDraftNumber = "4712";

bool WaitForWindow(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

struct OpenLines {
  AppWindow* window = nullptr;
  QVTVerw* verw = nullptr;
  QVTPosWnd* lines = nullptr;
  bool Idle() const {
    return WaitForWindow([this] { return window->GetPendingCount() == 0; });
  }
};

// In key entry of "Belege": the draft read by its number and changed, its lines entered.
void EnterTheDraftsLines(CMainFrame& frame, OpenLines& open) {
  QVTVerw* verw = open.verw;
  auto* controls = dynamic_cast<WindowPageControls*>(open.window->Controls());
  ASSERT_NE(controls, nullptr);
  auto* number = dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr"));
  ASSERT_NE(number, nullptr);
  // The frame takes the keyboard from the logon window first.
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  frame.Area().setActiveSubWindow(open.window);
  number->setFocus();
  ASSERT_TRUE(WaitForWindow([&] { return number->hasFocus(); }));
  number->selectAll();
  QTest::keyClicks(number, kDraftNumber);
  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(WaitForWindow([&] { return verw->Record().status == 2; })) << "the draft was not read";
  ASSERT_TRUE(open.Idle());
  open.window->OnKeyCommand(kFromKeyboard, shellcmd::kChange);
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kDocument; }));
  ASSERT_TRUE(open.Idle());
  open.window->OnKeyCommand(kFromKeyboard, shellcmd::kLines);
  ASSERT_TRUE(WaitForWindow([&] {
    open.lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return verw->State().Mode() == verwmode::kLines && open.lines != nullptr && open.lines->isVisible() &&
           open.lines->InPlaceEditor() != nullptr && frame.Area().activeSubWindow() == open.lines;
  }));
  ASSERT_TRUE(open.Idle());
}

// "Belege" for its document function, the draft read by its number and changed, its
// lines entered.
void OpenTheDraftsLines(CMainFrame& frame, OpenLines& open, QSize frameSize = {1920, 900}) {
  AppRecordList applications;
  ReadAppRecordListByJob(applications, 1, 1);
  for (const AppRecord& entry : applications)
    if (entry.name == "Belege") frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
  ASSERT_TRUE(WaitForWindow([&] { return programtest::FindSubWindow<AppWindow>(frame) != nullptr; }));
  open.window = programtest::FindSubWindow<AppWindow>(frame);
  frame.showNormal();
  frame.resize(frameSize);
  open.verw = dynamic_cast<QVTVerw*>(open.window->GetApp()->Running());
  ASSERT_NE(open.verw, nullptr);
  QVTVerw* verw = open.verw;
  ASSERT_TRUE(WaitForWindow([&] { return open.window->isVisible() && verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(open.Idle());
  verw->Links().Reports()->OnFunctionTab(2, 1);
  ASSERT_TRUE(WaitForWindow([&] { return verw->Mode() == verwkind::kDocuments && open.window->GetPendingCount() == 0; }));
  EnterTheDraftsLines(frame, open);
}

// The reference of the item the control in place lies over; empty for the plain editor.
std::string ControlReference(const QVTPosWnd& lines) {
  const auto* item = dynamic_cast<const CPrintData*>(lines.LineControlItem());
  return item != nullptr ? std::string(item->Binding().GetReference().c_str()) : std::string();
}

// Text into the control in place (replacing what it shows), then a key.
void Type(const OpenLines& open, const char* text, Qt::Key key = Qt::Key_Return) {
  ASSERT_TRUE(WaitForWindow([&] { return open.lines->InPlaceEditor() != nullptr; }));
  QLineEdit* editor = open.lines->InPlaceEditor();
  if (*text != '\0') {
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }
  QTest::keyClick(editor, key);
  ASSERT_TRUE(open.Idle());
}

// Pixels darker than the background within rect of the image.
int InkIn(const QImage& image, const QRect& rect) {
  int ink = 0;
  for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), image.height() - 1); ++y)
    for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), image.width() - 1); ++x)
      if (qGray(image.pixel(x, y)) < 110) ++ink;
  return ink;
}

// OK leaves the lines, OK stores the invoice: back in key entry.
void StoreTheInvoice(const OpenLines& open) {
  open.window->OnKeyCommand(kFromKeyboard, shellcmd::kOk);
  ASSERT_TRUE(WaitForWindow([&] { return open.verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(open.Idle());
  open.window->OnKeyCommand(kFromKeyboard, shellcmd::kOk);
  ASSERT_TRUE(WaitForWindow([&] { return open.verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(open.Idle());
}

void KeyAnArticleAndATextLine(CMainFrame& frame) {
  OpenLines open;
  OpenTheDraftsLines(frame, open);
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = open.lines;
  QVTVerw* verw = open.verw;
  ASSERT_TRUE(lines->DrawsGroups());

  // The article's number in the key in front of the designed fields; then its name in
  // the edit field over the line group's name item, in the first row.
  Type(open, "1001");
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kLineField && lines->Shown().field == 1; }));
  ASSERT_TRUE(WaitForWindow([&] { return dynamic_cast<QVTFieldEdit*>(lines->LineControl()) != nullptr; }));
  EXPECT_EQ(ControlReference(*lines), "bpname");
  const QRect nameRect = lines->LineControl()->geometry();
  EXPECT_GE(nameRect.top(), 0);
  EXPECT_LT(nameRect.bottom(), lines->RowHeight()) << "the name's control lies in the first row";
  EXPECT_EQ(programtest::Shown(*dynamic_cast<QVTFieldEdit*>(lines->LineControl())), "Schraube M6");
  Type(open, "");
  // The quantity typed into its own control reaches the line.
  ASSERT_TRUE(WaitForWindow([&] { return lines->Shown().field == 2 && ControlReference(*lines) == "bpmenge"; }));
  Type(open, "8");
  for (int field = 0; field < 4 && verw->State().Mode() == verwmode::kLineField; ++field) Type(open, "");
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kLines && lines->Shown().count == 1; }));
  ASSERT_TRUE(lines->Shown().rows[0].has_value());
  std::string quantity = lines->Shown().rows[0]->fields.at(2);
  quantity.erase(0, quantity.find_first_not_of(' '));
  EXPECT_EQ(quantity.rfind("8", 0), 0u) << quantity;
  // The stored line is drawn in its row by the name item: ink where the name stands, none
  // there in a row without a line.
  lines->Rows()->repaint();
  const QImage rows = lines->Rows()->grab().toImage();
  EXPECT_GT(InkIn(rows, nameRect), 20) << "the line's name is drawn";
  EXPECT_EQ(InkIn(rows, nameRect.translated(0, 6 * lines->RowHeight())), 0) << "an empty row draws nothing";

  // "T": a text line in text mode over the text-line group's item. F11 takes back what was
  // typed; Enter goes on in the text's second line, and from there (empty) keeps the text
  // and goes on with the next text line until Escape.
  Type(open, "T");
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kTextLine && lines->InTextMode(); }));
  ASSERT_TRUE(WaitForWindow([&] { return ControlReference(*lines) == "bptext"; }));
  QTest::keyClicks(lines->InPlaceEditor(), "Lieferung");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_F11);
  EXPECT_EQ(lines->InPlaceEditor()->text(), QString());
  EXPECT_EQ(verw->State().Mode(), verwmode::kTextLine) << "F11 stays in the text";
  QTest::keyClicks(lines->InPlaceEditor(), "Zahlbar sofort");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForWindow([&] { return ControlReference(*lines) == "bptext2"; }));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForWindow([&] {
    return lines->Shown().count == 2 && verw->State().Mode() == verwmode::kTextLine && open.window->GetPendingCount() == 0;
  }));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Escape);
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kLines && !lines->InTextMode(); }));
  ASSERT_TRUE(open.Idle());
  ASSERT_TRUE(lines->Shown().rows[1].has_value());
  EXPECT_TRUE(lines->Shown().rows[1]->IsText());
  EXPECT_EQ(lines->Shown().rows[1]->Text().rfind("Zahlbar sofort", 0), 0u) << lines->Shown().rows[1]->Text();
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_line_window_rows"));

  StoreTheInvoice(open);
}

// A text of two lines ("bptext" and "bptext2" under each other in the text-line group)
// keyed in text mode: Enter goes on from the first line to the second in the same text
// line, Shift-Tab back; Shift-Tab on the first line changes nothing; F11 takes back the
// text the line had when its editing began. The stored invoice has both.
void KeyATextOfTwoLines(CMainFrame& frame) {
  OpenLines open;
  OpenTheDraftsLines(frame, open);
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = open.lines;
  QVTVerw* verw = open.verw;
  const auto at = [&](const char* reference, std::size_t field) {
    return WaitForWindow([&] {
      return open.window->GetPendingCount() == 0 && lines->Shown().field == field &&
             ControlReference(*lines) == reference && lines->InPlaceEditor() != nullptr;
    });
  };
  // "t": a text line of its own.
  Type(open, "t");
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kTextLine && lines->InTextMode(); }));
  ASSERT_TRUE(at("bptext", 1));
  const QRect firstLine = lines->LineControl()->geometry();
  QTest::keyClicks(lines->InPlaceEditor(), "Lieferung frei Haus");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(open.Idle());
  EXPECT_EQ(verw->State().Mode(), verwmode::kTextLine) << "Shift-Tab on the first line changes nothing";
  EXPECT_TRUE(at("bptext", 1));
  EXPECT_EQ(lines->InPlaceEditor()->text(), QStringLiteral("Lieferung frei Haus"));

  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(at("bptext2", 2)) << "Enter goes on in the second line of the text";
  EXPECT_EQ(lines->Shown().count, 0) << "nothing is stored while the text goes on";
  const QRect secondLine = lines->LineControl()->geometry();
  EXPECT_GT(secondLine.top(), firstLine.top()) << "under the first line";
  EXPECT_LT(secondLine.bottom(), lines->RowHeight()) << "in the same row";
  QTest::keyClicks(lines->InPlaceEditor(), "ab Lager Ulm");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(at("bptext", 1)) << "Shift-Tab goes back to the first line";
  EXPECT_EQ(lines->InPlaceEditor()->text(), QStringLiteral("Lieferung frei Haus"));
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_line_window_two_line_text"));
  // F11: the text the line had when its editing began (a new line: none).
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_F11);
  EXPECT_EQ(lines->InPlaceEditor()->text(), QString());
  QTest::keyClicks(lines->InPlaceEditor(), "Abholung");
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(at("bptext2", 2));
  EXPECT_EQ(lines->InPlaceEditor()->text(), QStringLiteral("ab Lager Ulm")) << "the second line kept its text";
  // Enter in the last line of the text stores the text line; "t" then ends the text lines.
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(WaitForWindow([&] {
    return verw->State().Mode() == verwmode::kLines && lines->Shown().count == 1 && open.window->GetPendingCount() == 0;
  }));
  // The line as the line buffer holds it now carries both lines of its text.
  ASSERT_TRUE(lines->Shown().rows[0].has_value());
  const PosLine& kept = *lines->Shown().rows[0];
  EXPECT_TRUE(kept.IsText());
  ASSERT_EQ(kept.fields.size(), 3u);
  EXPECT_EQ(kept.fields[1].rfind("Abholung", 0), 0u) << kept.fields[1];
  EXPECT_EQ(kept.fields[2].rfind("ab Lager Ulm", 0), 0u) << kept.fields[2];
  StoreTheInvoice(open);
}

// An article's line: its number, then the quantity, the rest taken with Enter.
void KeyAnArticle(const OpenLines& open, const char* article, const char* quantity) {
  const programtest::Invoice invoice{.window = open.window, .verw = open.verw, .lines = open.lines};
  ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, article));
  ASSERT_NO_FATAL_FAILURE(programtest::KeyQuantity(invoice, quantity));
}

// An invoice of a line, a text of two lines and a line, stored and so printed.
void KeyLinesAroundATextOfTwoLines(CMainFrame& frame) {
  OpenLines open;
  OpenTheDraftsLines(frame, open);
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = open.lines;
  QVTVerw* verw = open.verw;
  ASSERT_NO_FATAL_FAILURE(KeyAnArticle(open, "1001", "8"));
  Type(open, "t");
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kTextLine && ControlReference(*lines) == "bptext"; }));
  Type(open, "Lieferung frei Haus");
  ASSERT_TRUE(WaitForWindow([&] { return ControlReference(*lines) == "bptext2"; }));
  Type(open, "ab Lager Ulm");
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kLines && lines->Shown().count == 2; }));
  ASSERT_NO_FATAL_FAILURE(KeyAnArticle(open, "2001", "1"));
  ASSERT_TRUE(WaitForWindow([&] { return lines->Shown().count == 3; }));
  StoreTheInvoice(open);
}

// F3 on a keyed line deletes it: the key field of the line in its place (the new line) is
// empty, so what is typed next is the new line's key alone, and that line is stored.
void DeleteAKeyedLineWithF3(CMainFrame& frame) {
  OpenLines open;
  OpenTheDraftsLines(frame, open);
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = open.lines;
  ASSERT_NO_FATAL_FAILURE(KeyAnArticle(open, "1001", "2"));
  ASSERT_TRUE(WaitForWindow([&] { return lines->Shown().count == 1 && lines->InPlaceEditor() != nullptr; }));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Up);
  ASSERT_TRUE(WaitForWindow([&] {
    return lines->InPlaceEditor() != nullptr && lines->InPlaceEditor()->text().trimmed() == QStringLiteral("1001");
  }));
  ASSERT_TRUE(open.Idle());
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_F3);
  ASSERT_TRUE(WaitForWindow([&] { return lines->Shown().count == 0 && open.window->GetPendingCount() == 0; }));
  ASSERT_TRUE(WaitForWindow([&] { return lines->InPlaceEditor() != nullptr; }));
  EXPECT_EQ(lines->InPlaceEditor()->text(), QString()) << "the deleted line's key stays in the field";
  QTest::keyClicks(lines->InPlaceEditor(), "2001");
  EXPECT_EQ(lines->InPlaceEditor()->text(), QStringLiteral("2001"));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_Return);
  ASSERT_TRUE(open.Idle());
  const programtest::Invoice invoice{.window = open.window, .verw = open.verw, .lines = open.lines};
  ASSERT_NO_FATAL_FAILURE(programtest::KeyQuantity(invoice, "1"));
  ASSERT_TRUE(WaitForWindow([&] { return lines->Shown().count == 1; }));
  StoreTheInvoice(open);
}

// A rectangle of widget in the coordinates of to.
QRect RectIn(const QWidget& widget, const QWidget& to) { return {widget.mapTo(&to, QPoint(0, 0)), widget.size()}; }

// At the demo frame's size the line window lies inside the frame's area, clear of the
// head's function-key bar, and its columns scroll sideways: the last field keyed is in
// view. F10 in a field takes the rest of the line, F10 in the new line leaves the lines.
void KeyALineInASmallFrame(CMainFrame& frame) {
  OpenLines open;
  OpenTheDraftsLines(frame, open, QSize(800, 600));
  if (::testing::Test::HasFatalFailure()) return;
  QVTPosWnd* lines = open.lines;
  QVTVerw* verw = open.verw;
  const QWidget& area = *frame.Area().viewport();
  EXPECT_TRUE(area.rect().contains(lines->geometry())) << "the line window lies inside the area";
  ASSERT_NE(open.window->FKeys(), nullptr);
  EXPECT_FALSE(RectIn(*open.window->FKeys(), area).intersects(lines->geometry())) << "the head's keys stay visible";
  QScrollArea& sheet = *lines->ColumnsArea();
  ASSERT_GT(sheet.horizontalScrollBar()->maximum(), 0) << "the columns are wider than the window";
  EXPECT_EQ(sheet.horizontalScrollBar()->value(), 0);

  Type(open, "2001");
  const std::size_t last = lines->Columns().size() - 1;
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kLineField; }));
  while (verw->State().Mode() == verwmode::kLineField && lines->Shown().field < last) Type(open, "");
  ASSERT_TRUE(WaitForWindow([&] { return lines->Shown().field == last && lines->LineControl() != nullptr; }));
  QApplication::processEvents();
  EXPECT_GT(sheet.horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(sheet.viewport()->rect().contains(RectIn(*lines->LineControl(), *sheet.viewport())))
      << "the last column is scrolled into view";
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_line_window_small_frame"));

  // F10 in the field: the line is done and the new line is current; F10 there leaves.
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_F10);
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kLines && lines->Shown().count == 1; }));
  ASSERT_TRUE(open.Idle());
  ASSERT_TRUE(WaitForWindow([&] { return lines->InPlaceEditor() != nullptr && lines->Shown().field == 0; }));
  QTest::keyClick(lines->InPlaceEditor(), Qt::Key_F10);
  ASSERT_TRUE(WaitForWindow([&] { return verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(open.Idle());
}

class ProgramLineWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::PrepareProgramTest();
    demo::UseInstallation(installation_.Folder());
    demo::WriteDemoRecords(installation_.Folder());
    // A draft without lines.
    QVTMask heads(0, nullptr);
    heads.Open("BK", "", false);
    heads.Invalidate();
    *heads.FieldLink("bknr") = kDraftNumber;
    *heads.FieldLink("bkart") = "0";
    heads.Write();
    heads.UnLockCurrent();
    ClearQVTMaskCache();
  }
  programtest::DemoInstallation installation_;
};

TEST_F(ProgramLineWindowTest, RowsAreTheDesignedGroupsAndFieldsAreKeyedInTheirControls) {
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) {
    // A box that comes up (the print of the stored invoice) is answered, so that the run
    // ends.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
    });
    answer.start(50);
    KeyAnArticleAndATextLine(frame);
    frame.close();
    if (frame.isVisible()) QCoreApplication::exit(1);
  });
  EXPECT_TRUE(run.used);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace

namespace {

TEST_F(ProgramLineWindowTest, ATextOfTwoLinesIsKeyedByEnterAndShiftTabAndStoredWhole) {
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
    });
    answer.start(50);
    KeyATextOfTwoLines(frame);
    frame.close();
    if (frame.isVisible()) QCoreApplication::exit(1);
  });
  EXPECT_TRUE(run.used);
  EXPECT_EQ(run.exitCode, 0);
  // The stored invoice has the text line with both lines of its text. The draft became
  // the installation's first invoice, which takes the counter's first number.
  demo::UseInstallation(installation_.Folder());
  const std::vector<programtest::StoredPosLine> stored = programtest::StoredDemoLines("1000");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0].text);
  EXPECT_EQ(stored[0].name, "Abholung");
  EXPECT_EQ(stored[0].secondText, "ab Lager Ulm");
}

// The first printed word of a PDF that is text, with its upper and lower edge in points
// from the top of its page (pdftotext's word boxes); none when it is not printed.
struct PrintedWord {
  double top = 0;
  double bottom = 0;
};
std::optional<PrintedWord> FirstPrinted(const std::string& boxes, const std::string& text) {
  const std::size_t at = boxes.find(">" + text + "</word>");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t word = boxes.rfind("<word ", at);
  const auto edge = [&](const char* name) {
    const std::size_t value = boxes.find(name, word) + std::strlen(name);
    return qvtcom::ParseCDouble(boxes.c_str() + value);  // read up to the closing quote
  };
  return PrintedWord{edge("yMin=\""), edge("yMax=\"")};
}

// The printed invoice has both lines of the text, line under line between the lines around
// it: the second line is not left out, nor printed over the next line or the invoice's foot.
TEST_F(ProgramLineWindowTest, AStoredTextOfTwoLinesIsPrintedLineUnderLine) {
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
    });
    answer.start(50);
    KeyLinesAroundATextOfTwoLines(frame);
    frame.close();
    if (frame.isVisible()) QCoreApplication::exit(1);
  });
  EXPECT_TRUE(run.used);
  EXPECT_EQ(run.exitCode, 0);
  const std::filesystem::path pdf = std::filesystem::path(installation_.Folder()) / "Mandant0" / "RECHNUNG.PDF";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << "the invoice was not printed";
  const std::string printed = testsupport::PdfText(pdf);
  EXPECT_NE(printed.find("Lieferung frei Haus"), std::string::npos) << printed;
  EXPECT_NE(printed.find("ab Lager Ulm"), std::string::npos) << printed;
  // Each line's first word lies wholly below the one before: nothing printed over it.
  const std::string boxes = testsupport::CommandOutput("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
  std::optional<PrintedWord> above;
  for (const char* word : {"Schraube", "Lieferung", "Lager", "Fachbuch", "Nettobetrag", "USt"}) {
    const std::optional<PrintedWord> line = FirstPrinted(boxes, word);
    ASSERT_TRUE(line.has_value()) << word << " not printed\n" << printed;
    if (above.has_value()) {
      EXPECT_GE(line->top, above->bottom) << word << " overlaps the line above\n" << printed;
    }
    above = line;
  }
}

TEST_F(ProgramLineWindowTest, InTheDemoFramesSizeTheLineWindowFitsAndScrollsItsColumns) {
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
    });
    answer.start(50);
    KeyALineInASmallFrame(frame);
    frame.close();
    if (frame.isVisible()) QCoreApplication::exit(1);
  });
  EXPECT_TRUE(run.used);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace

namespace {

TEST_F(ProgramLineWindowTest, F3DeletesALineAndLeavesAnEmptyKeyField) {
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [](CMainFrame& frame) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
    });
    answer.start(50);
    DeleteAKeyedLineWithF3(frame);
    frame.close();
    if (frame.isVisible()) QCoreApplication::exit(1);
  });
  EXPECT_TRUE(run.used);
  EXPECT_EQ(run.exitCode, 0);
  demo::UseInstallation(installation_.Folder());
  const std::vector<programtest::StoredPosLine> stored = programtest::StoredDemoLines("1000");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].key, "2001");
}

}  // namespace
