// The preview as a user meets it: a form producing pages on a loop thread of its own opens
// it with its first page while it still runs; paging, zooming, scrolling and the keys; the
// print options; closing in the middle of a run stops the form; printing from the preview
// reaches the form's output file; the show state is kept; a damaged page file shows its
// whole pages. Screenshots of the preview and the options go to artefacts/printview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Qvt/close_all.h"
#include "Qvt/dialogs/printer_backend.h"
#include "Qvt/frames/client_wnd.h"
#include "Qvt/printview/preview_tool.h"
#include "Qvt/printview/print_options_dialog.h"
#include "Qvt/printview/print_view.h"
#include "Qvt/printview/spool_print.h"
#include "Qvt/printview/tests/preview_test_support.h"
#include "Qvt/print/paged_metafile.h"
#include "Qvt/qvt_app.h"
#include "Qvtcom/base/byte_order.h"
#include "platform/window/message_target.h"

namespace {

namespace fs = std::filesystem;
using namespace preview_test;
using Tool = QVTPrintPreViewTool;

// A form printing one page per record on a thread of its own; each record waits until
// the test allows it, and so does the end of the document.
class FormRun {
 public:
  // The thread takes its arguments by value, since the caller's may be gone before the form is
  // built. It starts in the constructor's body, when the members it uses are all initialised.
  FormRun(qvtprint::FormServices services, int records, PreviewSetup setup, std::string outputFile = "",
          bool condition = true)
      : records_(records) {
    thread_ = std::thread([this, services, setup, outputFile, condition] {
      qvtprint::FormDocument document;
      // The document points to the groups held by this object; the destructor joins the thread, so
      // they outlast the form.
      document.groups = {&page_, &closing_};
      document.severalGroups = true;
      document.templateName = "STANDARD";
      if (!condition) document.condition = [] { return false; };
      qvtprint::QVTForm form("V.FR", "Vorschau", "P", document, outputFile, 1, services);
      link_ = OpenPrintPreview(form, setup);  // the link outlives the form
      // Set after link_, so that a GUI thread that sees linked_ true also sees the finished
      // pointer; View() does not touch link_ before that.
      linked_ = true;
      try {
        for (int i = 0; i < records_; ++i) {
          // Record i passes once allowed_ is at least i + 1. With three records, Allow(2) lets two
          // through, and the end of the document waits for 4.
          WaitAllowed(i + 1);
          form.OnOutput(qvtprint::kOutputData);
        }
        WaitAllowed(records_ + 1);
        form.Finish();
      } catch (const qvtprint::QVTBreak&) {
        // Closing the preview reaches the form as this exception. broke_ is set before done_, so a
        // test that has seen Done() can rely on Broke().
        broke_ = true;
      }
      done_ = true;
    });
  }
  // Opens the gate fully, or the thread would wait in WaitAllowed() and join() would not return.
  // Waiting with WaitUntil() first keeps the GUI thread serving calls that the form may still send
  // it.
  ~FormRun() {
    Allow(INT_MAX);
    WaitUntil([this] { return done_.load(); });
    thread_.join();
  }
  // Lets the first n records through (records + 1: the end of the document too).
  void Allow(int n) {
    {
      // The change is made under the mutex that the waiter tests with, so the notification cannot
      // slip in between its test and its sleep.
      std::lock_guard<std::mutex> lock(mutex_);
      allowed_ = n;
    }
    changed_.notify_all();
  }
  void AllowAll() { Allow(INT_MAX); }
  // The preview once the form has begun its document (GUI thread).
  QVTPrintView* View() const { return linked_ ? link_->View() : nullptr; }
  bool Done() const { return done_; }
  bool Linked() const { return linked_; }
  bool Broke() const { return broke_; }
  // A plain counter written by the form's thread: read it after Done() has been seen.
  int EndGroupsDrawn() const { return closing_.drawn; }

 private:
  void WaitAllowed(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return allowed_ >= n; });
  }

  int records_;
  // Each record draws page_, which at 8000 high leaves no room for a second one. closing_ is drawn
  // at the end of the document, so its counter tells whether the form got that far.
  PageGroup page_{8, qvtprint::flags::AutoReset, 1, 8000, qvtprint::kKindData};
  PageGroup closing_{qvtprint::kGroupClosingPage, qvtprint::flags::EndPrint, 2, 400, 0};
  std::mutex mutex_;
  std::condition_variable changed_;
  int allowed_ = 0;
  std::unique_ptr<PrintPreviewLink> link_;
  std::atomic<bool> linked_{false};
  std::atomic<bool> done_{false}, broke_{false};
  std::thread thread_;
};

// Gives each test a folder of its own and replaces the preview's host and the message box by
// functions that record into the fixture. TearDown() has to take them out again, as they refer to
// this object.
class PrintViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    // Process number and test name together keep tests that run at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("print_view_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    services_.userFolder = dir_.string();
    services_.mainFolder = dir_.string();
    services_.defaultPrinter = "Standard";
    PrintViewHost host;
    host.readShowState = [this] { return showState_; };
    host.writeShowState = [this](int state) { showState_ = state; };
    host.macroGo = [this] { ++macroGo_; };
    SetPrintViewHost(host);
    SpoolPrint::SetMessageHook([this](const std::string& text) { messages_.push_back(text); });
  }
  void TearDown() override {
    SetPrintViewHost({});
    SpoolPrint::SetMessageHook({});
    // Lets windows that are still closing finish before their folder is removed and the next test
    // counts windows.
    WaitUntil([] { return ObjectRegistry::Instance().Count() == 0; });
    fs::remove_all(dir_);
  }
  static bool Enabled(QVTPrintView* view, int button) { return view->Tool()->Button(button)->isEnabled(); }
  // A view without form over a finished page file of the given pages.
  QPointer<QVTPrintView> ViewOf(const std::string& pageFile, int pages) {
    // The view is not owned here: it deletes itself after closing, and the QPointer returned shows
    // when that has happened.
    auto* view = new QVTPrintView(nullptr);
    view->Create();
    // Small on purpose: at zoom 1.0 the page is higher than the window, which the scrolling test
    // needs.
    view->resize(420, 320);
    view->AnnouncePageFile(pageFile);
    // The pages are announced by hand as a running form would do it; the count given here is
    // independent of what the file really holds.
    for (int i = 0; i < pages; ++i) view->AnnouncePage(8000, 11000);
    view->AnnounceDocumentComplete();
    WaitUntil([&] { return view->PageCount() == pages; });
    return view;
  }
  static void Shot(QWidget* widget, const std::string& name) {
    const fs::path folder = fs::current_path() / "artefacts" / "printview";
    fs::create_directories(folder);
    widget->grab().save(QString::fromStdString((folder / name).string()));
  }

  fs::path dir_;
  qvtprint::FormServices services_;
  int showState_ = 0;
  int macroGo_ = 0;
  std::vector<std::string> messages_;
};

// The form is held after its second record, so the first half sees a preview with one page and an
// unfinished document, the second half the complete one.
TEST_F(PrintViewTest, ShowsTheFirstPageWhileTheFormRunsAndOffersPrintingWhenItIsComplete) {
  FormRun run(services_, 3, {});
  run.Allow(2);  // the first record opens the document, the second ends page 1
  ASSERT_TRUE(WaitUntil([&] { return run.View() != nullptr; }));
  QPointer<QVTPrintView> view = run.View();
  ASSERT_TRUE(WaitUntil([&] { return view->CurrentPage() == 1; }));
  // The third record is still waiting at the gate, so the page on show comes from a form in the
  // middle of its run.
  EXPECT_FALSE(run.Done());
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Vorschau"));
  EXPECT_FALSE(Enabled(view, Tool::kPrint));
  EXPECT_FALSE(Enabled(view, Tool::kOptions));
  // One page so far.
  EXPECT_FALSE(Enabled(view, Tool::kNext));
  EXPECT_FALSE(Enabled(view, Tool::kPrevious));
  EXPECT_FALSE(Enabled(view, Tool::kLast));
  EXPECT_TRUE(Enabled(view, Tool::kFirst));

  run.AllowAll();
  ASSERT_TRUE(WaitUntil([&] { return run.Done() && Enabled(view, Tool::kPrint); }));
  EXPECT_TRUE(Enabled(view, Tool::kOptions));
  EXPECT_EQ(view->PageCount(), 4);  // three records and the closing page
  EXPECT_EQ(view->Tool()->findChild<QLabel*>("1058")->text(), "4");
  // Traced from page 1 of 4: next gives 2, last 4, previous 3, first 1. The two flags say whether
  // paging on and back is still possible from there.
  const struct { int button, page; bool next, previous; } steps[] = {
      {Tool::kNext, 2, true, true}, {Tool::kLast, 4, false, true},
      {Tool::kPrevious, 3, true, true}, {Tool::kFirst, 1, true, false},
  };
  for (const auto& s : steps) {
    view->Tool()->Button(s.button)->click();
    EXPECT_EQ(view->CurrentPage(), s.page);
    EXPECT_EQ(view->Tool()->findChild<QLabel*>("1057")->text(), QString::number(s.page));
    EXPECT_EQ(Enabled(view, Tool::kNext), s.next);
    EXPECT_EQ(Enabled(view, Tool::kPrevious), s.previous);
  }
  // The letters of the tool bar.
  QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
  // sendEvent() delivers the key at once, so the page can be compared without waiting. The form's
  // page 1, left by the last step, becomes 2.
  QApplication::sendEvent(view->Tool(), &n);
  EXPECT_EQ(view->CurrentPage(), 2);

  // Kept in a local, because the view is gone by the time the file is looked for.
  const std::string pageFile = view->PageFilePath();
  ASSERT_TRUE(fs::exists(pageFile));
  QKeyEvent s(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
  QApplication::sendEvent(view->Tool(), &s);
  ASSERT_TRUE(WaitUntil([&] { return view.isNull(); }));
  EXPECT_FALSE(fs::exists(pageFile));  // closed without printing: the page file goes
  EXPECT_EQ(macroGo_, 1);
  // The form had already finished when the preview was closed, so the closing group was drawn
  // once.
  EXPECT_EQ(run.EndGroupsDrawn(), 1);
}

TEST_F(PrintViewTest, APreviewWithoutPrintingNeverOffersIt) {
  PreviewSetup setup;
  setup.printingAllowed = false;
  FormRun run(services_, 1, setup);
  // One record opens the document and with it the preview, but ends no page yet.
  run.Allow(1);
  ASSERT_TRUE(WaitUntil([&] { return run.View() != nullptr; }));
  QPointer<QVTPrintView> view = run.View();
  run.AllowAll();
  ASSERT_TRUE(WaitUntil([&] { return run.Done() && view->CurrentPage() == 1; }));
  QApplication::processEvents();
  EXPECT_FALSE(Enabled(view, Tool::kPrint));
  EXPECT_FALSE(Enabled(view, Tool::kOptions));
  PrintOptions options;
  // With printing not allowed, the request comes down to closing; the empty message list shows
  // that no print dialog complained.
  view->PrintAndClose(&options);  // closes, but prints nothing
  ASSERT_TRUE(WaitUntil([&] { return view.isNull(); }));
  EXPECT_TRUE(messages_.empty());
}

// The form's condition is false for each record, so no page comes about and no window may appear,
// neither during the run nor after it.
TEST_F(PrintViewTest, AFormThatPrintsNothingOpensNoPreview) {
  const auto previews = [] {
    int count = 0;
    // The cast gives null for other windows, so the comparison adds 1 for a preview and 0 for
    // anything else.
    for (QWidget* w : QApplication::topLevelWidgets()) count += dynamic_cast<QVTPrintView*>(w) != nullptr;
    return count;
  };
  FormRun run(services_, 3, {}, "", false);
  ASSERT_TRUE(WaitUntil([&] { return run.Linked(); }));
  // Two records would end a page if the condition let them print, so this is the point where a
  // preview would show up.
  run.Allow(2);
  QApplication::processEvents();
  EXPECT_EQ(previews(), 0);  // the link alone opens nothing
  run.AllowAll();
  ASSERT_TRUE(WaitUntil([&] { return run.Done(); }));
  QApplication::processEvents();
  EXPECT_EQ(run.View(), nullptr);
  EXPECT_EQ(previews(), 0);
}

TEST_F(PrintViewTest, ClosingInTheMiddleOfARunStopsTheForm) {
  FormRun run(services_, 50, {});
  // Each record after the first ends the page before it, so six records give the five pages waited
  // for below.
  run.Allow(6);
  ASSERT_TRUE(WaitUntil([&] { return run.View() != nullptr; }));
  QPointer<QVTPrintView> view = run.View();
  ASSERT_TRUE(WaitUntil([&] { return view->PageCount() == 5; }));
  const std::string pageFile = view->PageFilePath();
  // "Drucken" before the document is complete only closes: the page file has no end yet.
  PrintOptions options;
  view->PrintAndClose(&options);
  // The form is still held at the gate; only when it is let on can it meet the closed preview and
  // break off.
  run.AllowAll();
  ASSERT_TRUE(WaitUntil([&] { return run.Done(); }));
  EXPECT_TRUE(run.Broke());
  // Stopped after a few of its 50 records, the form has not reached the end of the document, so
  // the closing group was not drawn.
  EXPECT_EQ(run.EndGroupsDrawn(), 0);
  EXPECT_FALSE(fs::exists(pageFile));
  EXPECT_TRUE(WaitUntil([&] { return view.isNull(); }));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PrintViewTest, PrintingFromThePreviewReachesTheOutputFileInTheChosenOrder) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  FormRun run(services_, 4, {}, "VORSCHAU.PDF");
  run.Allow(1);
  ASSERT_TRUE(WaitUntil([&] { return run.View() != nullptr; }));
  QPointer<QVTPrintView> view = run.View();
  run.AllowAll();
  ASSERT_TRUE(WaitUntil([&] { return run.Done() && Enabled(view, Tool::kPrint); }));
  const std::string pageFile = view->PageFilePath();
  // First page 2, last page 3, one copy, reversed: the output has to hold page 3 and then page 2.
  view->Tool()->OptionsDialog().Options() = {2, 3, 1, true};
  view->Tool()->Button(Tool::kPrint)->click();
  // The print dialog removes the page file once its worker has ended without an error, so the
  // missing file marks the end of printing.
  ASSERT_TRUE(WaitUntil([&] { return view.isNull() && !fs::exists(pageFile); }));
  const fs::path out = dir_ / "VORSCHAU.PDF";
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(PdfPageNumbers(out), (std::vector<int>{3, 2}));
  EXPECT_TRUE(messages_.empty());
}

// Zoom moves in steps of 0.3 between 0.1 and 3.1, starting at 1.0. The test runs to both ends and
// comes back to 1.0 for scrolling.
TEST_F(PrintViewTest, ZoomStopsAtItsLimitsAndScrollingStaysOnThePage) {
  const std::string pageFile = MakePageFile(2, "Zoom", "");
  QPointer<QVTPrintView> view = ViewOf(pageFile, 2);
  ASSERT_EQ(view->CurrentPage(), 1);
  Shot(view, "preview_zoom_1.0.png");
  QPushButton* in = view->Tool()->Button(Tool::kZoomIn);
  QPushButton* out = view->Tool()->Button(Tool::kZoomOut);
  for (int i = 1; i <= 7; ++i) {
    in->click();
    // Seven steps lead from 1.0 to 3.1, and the button goes off with the step that reaches the
    // limit, not with the click after it.
    EXPECT_EQ(in->isEnabled(), i < 7) << i;
    if (i == 3) Shot(view, "preview_zoom_1.9.png");
  }
  EXPECT_NEAR(view->Zoom(), 3.1, 1e-9);
  // Seven steps back give 1.0 again; the three after them pass 0.7 and 0.4 and end at 0.1, where
  // zooming out is switched off.
  for (int i = 0; i < 7; ++i) out->click();
  EXPECT_TRUE(in->isEnabled());
  for (int i = 1; i <= 3; ++i) {
    out->click();
    EXPECT_EQ(out->isEnabled(), i < 3) << i;
  }
  EXPECT_NEAR(view->Zoom(), 0.1, 1e-9);
  // The number block's plus zooms in again.
  QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
  QApplication::sendEvent(view->Canvas(), &plus);
  EXPECT_NEAR(view->Zoom(), 0.4, 1e-9);
  // The key has brought 0.1 to 0.4; two more steps make 0.7 and 1.0.
  for (int i = 0; i < 2; ++i) in->click();

  ASSERT_NEAR(view->Zoom(), 1.0, 1e-9);
  ASSERT_GT(view->DocumentHeight(), view->ClientHeight());
  // The view is at the top left corner already, so both offsets have to stay 0.
  view->ScrollUp(500);
  view->ScrollLeft(500);
  EXPECT_EQ(view->X(), 0);
  EXPECT_EQ(view->Y(), 0);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(view->Canvas(), &down);
  // One arrow key moves by 100. Y is the page's offset in the window and gets negative on the way
  // down.
  EXPECT_EQ(view->Y(), -100);
  view->ScrollDown(1000000);
  // The far end is reached when the page's lower edge meets the window's: a window 300 high over a
  // page of 1000 would stop at -700.
  EXPECT_EQ(view->Y(), view->ClientHeight() - view->DocumentHeight());
  view->ScrollRight(1000000);
  // X counts the other way round from Y: it grows to the right, up to the width that does not fit.
  EXPECT_EQ(view->X(), view->DocumentWidth() - view->ClientWidth());
  // Zoomed out below the window's size, the page stays at the top left corner.
  for (int i = 0; i < 3; ++i) out->click();
  view->ScrollDown(1000000);
  view->ScrollRight(1000000);
  EXPECT_EQ(view->Y(), 0);
  EXPECT_EQ(view->X(), 0);

  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(view->Canvas(), &esc);
  ASSERT_TRUE(WaitUntil([&] { return view.isNull(); }));
  EXPECT_FALSE(fs::exists(pageFile));
}

TEST_F(PrintViewTest, OptionsStartWithThePageCountAndRefuseABadRange) {
  const std::string pageFile = MakePageFile(5, "Optionen", "");
  QPointer<QVTPrintView> view = ViewOf(pageFile, 5);
  CPrintOptionsDlg& options = view->Tool()->OptionsDialog();
  std::vector<std::string> refused;
  options.refused = [&](const std::string& text) { refused.push_back(text); };
  QString lastShown;
  // The click on the options button returns only after the dialog is closed. The timer's steps are
  // therefore queued beforehand and run inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    lastShown = options.findChild<QLineEdit*>("1100")->text();
    Shot(&options, "print_options.png");
    // Pages 3 to 2 is the first refusal, 0 copies the second. The dialog stays open after both,
    // which lets the same run go on to valid values.
    options.findChild<QLineEdit*>("1099")->setText("3");
    options.findChild<QLineEdit*>("1100")->setText("2");
    options.accept();
    EXPECT_TRUE(options.isVisible());
    options.findChild<QLineEdit*>("1099")->setText("2");
    options.findChild<QLineEdit*>("1101")->setText("0");
    options.accept();
    options.findChild<QLineEdit*>("1101")->setText("2");
    options.findChild<QCheckBox*>("1105")->setChecked(true);
    // Accepted with first and last page 2, two copies and reverse order, the values compared after
    // the click.
    options.accept();
  });
  view->Tool()->Button(Tool::kOptions)->click();
  EXPECT_EQ(lastShown, "5");
  // Two refusals, both with the same text.
  EXPECT_EQ(refused, (std::vector<std::string>(2, kBadPrintOptionsText)));
  EXPECT_EQ(options.Options().firstPage, 2);
  EXPECT_EQ(options.Options().lastPage, 2);
  EXPECT_EQ(options.Options().copies, 2);
  EXPECT_TRUE(options.Options().reverseOrder);
  view->ClosePreview();
  ASSERT_TRUE(WaitUntil([&] { return view.isNull(); }));
}

// The state goes through the fixture's showState_: closing the first view writes it and creating
// the second reads it.
TEST_F(PrintViewTest, TheShowStateIsKeptForTheNextPreview) {
  QPointer<QVTPrintView> first = ViewOf(MakePageFile(1, "Erste", ""), 1);
  EXPECT_FALSE(first->isMaximized());
  first->showMaximized();
  first->ClosePreview();
  // Compared without waiting, so the state has to be written during ClosePreview() and not when
  // the view is deleted.
  EXPECT_EQ(showState_, kShowMaximized);
  ASSERT_TRUE(WaitUntil([&] { return first.isNull(); }));
  QPointer<QVTPrintView> second = ViewOf(MakePageFile(1, "Zweite", ""), 1);
  EXPECT_TRUE(second->isMaximized());
  second->ClosePreview();
  ASSERT_TRUE(WaitUntil([&] { return second.isNull(); }));
}

TEST_F(PrintViewTest, ADamagedPageFileShowsItsWholePagesAndSaysWhy) {
  const std::string pageFile = MakePageFile(3, "Kaputt", "");
  // Opened while the file is still whole, because the damage is placed by the page offsets read
  // here.
  qvtprint::PagedMetaFile reader;
  ASSERT_TRUE(reader.Open(pageFile));
  {
    // A wrong back link in the third page's record.
    std::fstream file(pageFile, std::ios::in | std::ios::out | std::ios::binary);
    // A page's record lies directly before its data, so going back by the record's size from the
    // third page's offset hits the record's start, where the back link is.
    file.seekp(static_cast<std::streamoff>(reader.Pages()[2].offset - qvtprint::PagedMetaFile::kRecordSize));
    unsigned char bad[4];
    qvtcom::PutU32(bad, 7);
    file.write(reinterpret_cast<const char*>(bad), 4);
  }
  QPointer<QVTPrintView> view = ViewOf(pageFile, 3);
  // Three pages were announced but two can be read, so the last page shown is 2 and the reason is
  // kept as the view's error.
  view->Tool()->Button(Tool::kLast)->click();
  EXPECT_EQ(view->CurrentPage(), 2);
  EXPECT_EQ(view->PageFileError(), "Rückverweis der Seite falsch");
  view->ClosePreview();
  ASSERT_TRUE(WaitUntil([&] { return view.isNull(); }));
  // A message box about the damage may be open by now; left there, it would turn up among the
  // windows a later test looks at.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QMessageBox")) w->close();
}

}  // namespace

namespace {

// The print system as the view asks it: one printer "Laser".
class OnePrinter final : public PrinterBackend {
 public:
  // A single printer with status 0, so a name other than "Laser" is one the system does not know.
  std::vector<PrinterDevice> Printers() override { return {{"Laser", "usb://laser", 0}}; }
  std::string DefaultPrinter() override { return "Laser"; }
};

// The visible message boxes' texts; the boxes are closed.
std::vector<std::string> TakeNotices() {
  // Collects and closes in one go, so that a second call returns only what has appeared since.
  std::vector<std::string> texts;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
      texts.push_back(box->text().toStdString());
      box->close();
    }
  return texts;
}

// The preview takes the main window's whole area with its tool bar inside it; "Drucken"
// with nowhere to print says why and keeps the pages in the preview.
TEST_F(PrintViewTest, ThePreviewFillsTheAreaAndKeepsPagesWithNowhereToPrint) {
  OnePrinter printers;
  // The backend is a local object, so the one before is kept and put back at the end of the test.
  PrinterBackend* before = SetPrinterBackend(&printers);
  QMainWindow main;
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  main.resize(800, 600);
  main.show();
  auto* view = new QVTPrintView(nullptr);
  view->Create();
  QPointer<QVTPrintView> shown(view);
  // The fixture's host names no area; the view has found the main window's by itself.
  EXPECT_EQ(view->mdiArea(), area);
  EXPECT_TRUE(area->viewport()->rect().contains(view->geometry()));
  EXPECT_EQ(view->size(), area->viewport()->size());
  EXPECT_TRUE(view->isAncestorOf(view->Tool()) && !view->Tool()->isWindow()) << "the tool bar is a window of its own";
  EXPECT_LE(view->Tool()->sizeHint().width(), 800);
  const std::string pageFile = MakePageFile(1, "Liste", "");
  view->AnnouncePageFile(pageFile);
  view->AnnouncePage(8000, 11000);
  view->AnnounceDocumentComplete();
  ASSERT_TRUE(WaitUntil([&] { return view->PageCount() == 1 && Enabled(view, Tool::kPrint); }));

  // An empty name means that no printer is chosen, "Fort" one that the backend does not list. The
  // two give different reasons, and the loop's second round shows that the first left the view
  // usable.
  for (const char* printer : {"", "Fort"}) {
    view->SetPrinterName(printer);
    view->Tool()->Button(Tool::kPrint)->click();
    QApplication::processEvents();
    // The view and its page file have to survive the refusal, or the user would lose the pages for
    // want of a printer.
    ASSERT_FALSE(shown.isNull()) << printer;
    EXPECT_TRUE(fs::exists(pageFile));
    const std::vector<std::string> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u) << printer;
    const char* reason =
        *printer == '\0' ? "kein Drucker eingerichtet" : "Fort ist auf diesem Computer nicht vorhanden";
    EXPECT_NE(notices[0].find(reason), std::string::npos) << notices[0];
  }
  // The refused clicks must not count as a print request, so that closing below just deletes the
  // page file.
  EXPECT_FALSE(view->PrintRequested());
  view->ClosePreview();
  ASSERT_TRUE(WaitUntil([&] { return shown.isNull(); }));
  EXPECT_FALSE(fs::exists(pageFile));
  SetPrinterBackend(before);
}

TEST_F(PrintViewTest, TheViewIsInTheWindowListAndClosesWithEverything) {
  // The window list belongs to this local object, so the owner is set back to null before it goes
  // out of scope.
  CQVTApp app;
  SetWindowListOwner(&app);
  QMainWindow main;
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  main.show();
  QPointer<QVTPrintView> view = ViewOf(MakePageFile(2, "Liste", ""), 2);
  EXPECT_EQ(view->mdiArea(), area);  // the main window's, without a host's
  EXPECT_TRUE(app.Windows().Contains(view));
  EXPECT_EQ(view->Title(), "Liste");
  view->Tool()->Button(Tool::kNext)->click();
  EXPECT_EQ(view->CurrentPage(), 2);
  // The view is told to close but is deleted later from the event queue, so the first call still
  // finds it. After the wait the list is empty and the second call reports that everything is
  // gone.
  EXPECT_EQ(CloseAllWindows(), kCloseObjectsRemain);
  ASSERT_TRUE(WaitUntil([&] { return view.isNull(); }));
  EXPECT_EQ(app.Windows().Count(), 0);
  EXPECT_EQ(CloseAllWindows(), kCloseAllGone);
  SetWindowListOwner(nullptr);
}

}  // namespace
