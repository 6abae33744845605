// The spool print dialog over page files as forms make them: copies, ranges and reverse
// order into PDF output files (read back with poppler), "Abbruch" during the second copy,
// page files that are not the form's or are damaged, an output file that cannot be
// written, three copies to a queue of a CUPS server of the test's own, and the printer
// check over the print system's printer state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>

#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Qvt/dialogs/printer_backend.h"
#include "Qvt/dialogs/printer_dialogs.h"
#include "Qvt/printview/page_file_printer.h"
#include "Qvt/printview/printer_check.h"
#include "Qvt/printview/spool_print.h"
#include "Qvt/printview/tests/preview_test_support.h"
#include "testsupport/cups_server.h"

namespace {

namespace fs = std::filesystem;
using namespace preview_test;

TEST(PageOrderTest, RangesAndReverseOrder) {
  const struct {
    int count, first, last;
    bool reverse;
    std::vector<int> pages;
  } cases[] = {
      {5, 1, 0, false, {1, 2, 3, 4, 5}},
      {5, 2, 3, false, {2, 3}},
      {5, 2, 3, true, {3, 2}},
      {5, 1, 0, true, {5, 4, 3, 2, 1}},
      {5, 4, 9, false, {4, 5}},  // a last page beyond the end ends with the document
      {5, 6, 0, false, {}},
      {0, 1, 0, true, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PageOrder(c.count, {c.first, c.last, 1, c.reverse}), c.pages) << c.first << "-" << c.last;
  EXPECT_EQ(CopyOutputFile("/u/RECHNUNG.PDF", 1), "/u/RECHNUNG.PDF");
  EXPECT_EQ(CopyOutputFile("/u/RECHNUNG.PDF", 3), "/u/RECHNUNG_3.PDF");
}

// A printer check that counts its calls and may act at one of them.
class CountingCheck : public SpoolPrinterCheck {
 public:
  bool CheckPrinter(const std::string&) override {
    ++calls;
    if (at && calls == at) act();
    return answer;
  }
  int calls = 0;
  int at = 0;
  std::function<void()> act;
  bool answer = true;
};

class SpoolPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    dir_ = fs::temp_directory_path() / ("spool_print_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SpoolPrint::SetMessageHook([this](const std::string& text) { messages_.push_back(text); });
    SetSpoolPrinterCheck(&check_);
  }
  void TearDown() override {
    SetSpoolPrinterCheck(nullptr);
    SpoolPrint::SetMessageHook({});
    fs::remove_all(dir_);
  }
  // Prints and waits until the dialog has gone; false when it stayed.
  bool PrintAndWait(const std::string& pageFile, const PrintOptions& options, const std::string& printer = "") {
    dialog_ = new SpoolPrint(pageFile, printer, false, &options);
    return WaitUntil([this] { return dialog_.isNull(); });
  }

  fs::path dir_;
  std::vector<std::string> messages_;
  CountingCheck check_;
  QPointer<SpoolPrint> dialog_;
};

TEST_F(SpoolPrintTest, CopiesRangesAndOrderReachThePdfOutputFiles) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const struct {
    PrintOptions options;
    int files;
    std::vector<int> pages;
  } cases[] = {
      {{1, 0, 3, false}, 3, {1, 2, 3, 4, 5}},
      {{2, 3, 1, false}, 1, {2, 3}},
      {{2, 3, 1, true}, 1, {3, 2}},
      {{1, 0, 1, true}, 1, {5, 4, 3, 2, 1}},
  };
  for (const auto& c : cases) {
    const std::string out = (dir_ / "AUSGABE.PDF").string();
    const std::string pageFile = MakePageFile(5, "Rechnung", out);
    ASSERT_TRUE(PrintAndWait(pageFile, c.options));
    EXPECT_FALSE(fs::exists(pageFile)) << "the printed page file is deleted";
    for (int copy = 1; copy <= 3; ++copy) {
      const fs::path file = CopyOutputFile(out, copy);
      ASSERT_EQ(fs::exists(file), copy <= c.files) << file;
      if (copy > c.files) continue;
      EXPECT_EQ(PdfPages(file), static_cast<int>(c.pages.size()));
      EXPECT_EQ(PdfPageNumbers(file), c.pages);
      fs::remove(file);
    }
    EXPECT_TRUE(messages_.empty());
  }
  // One check per job and per page.
  EXPECT_EQ(check_.calls, (3 + 15) + (1 + 2) + (1 + 2) + (1 + 5));
}

TEST_F(SpoolPrintTest, AbbruchInTheSecondCopyLeavesTheFirstOnly) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  const std::string out = (dir_ / "KOPIE.PDF").string();
  const std::string pageFile = MakePageFile(5, "Kopien", out);
  // Copy 1: job and five pages (6 checks); copy 2: job, page 1, page 2 - press "Abbruch" there.
  check_.at = 9;
  check_.act = [this] { dialog_->findChild<QPushButton*>("2")->click(); };
  ASSERT_TRUE(PrintAndWait(pageFile, {1, 0, 3, false}));
  EXPECT_EQ(PdfPages(out), 5);
  EXPECT_FALSE(fs::exists(CopyOutputFile(out, 2)));
  EXPECT_FALSE(fs::exists(CopyOutputFile(out, 3)));
  EXPECT_FALSE(fs::exists(pageFile));
  EXPECT_EQ(check_.calls, 9);
}

TEST_F(SpoolPrintTest, AbbruchTwiceClosesAndAGivenUpCheckPrintsNothing) {
  const std::string out = (dir_ / "ZWEI.PDF").string();
  std::string pageFile = MakePageFile(3, "Zweimal", out);
  check_.at = 1;
  check_.act = [this] {
    auto* cancel = dialog_->findChild<QPushButton*>("2");
    cancel->click();
    cancel->click();
    EXPECT_FALSE(dialog_->isVisible());
  };
  ASSERT_TRUE(PrintAndWait(pageFile, {1, 0, 2, false}));
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(pageFile));

  pageFile = MakePageFile(3, "Aufgegeben", out);
  check_ = CountingCheck();
  check_.answer = false;  // "Abbrechen" in "Druckerstatus"
  ASSERT_TRUE(PrintAndWait(pageFile, {}));
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(check_.calls, 1);
}

TEST_F(SpoolPrintTest, OnlyWholePageFilesOfTheFormsArePrinted) {
  // Not made by a form: refused and left alone.
  const fs::path foreign = dir_ / "XMF_fremd";
  std::ofstream(foreign) << "Daten";
  ASSERT_TRUE(PrintAndWait(foreign.string(), {}));
  EXPECT_TRUE(fs::exists(foreign));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Keine Seitendatei"), std::string::npos);
  EXPECT_EQ(check_.calls, 0);

  // A page file cut off: nothing printed, the reason shown, the file deleted.
  const std::string out = (dir_ / "KAPUTT.PDF").string();
  const std::string pageFile = MakePageFile(3, "Kaputt", out);
  fs::resize_file(pageFile, fs::file_size(pageFile) - 40);
  ASSERT_TRUE(PrintAndWait(pageFile, {}));
  EXPECT_FALSE(fs::exists(pageFile));
  EXPECT_FALSE(fs::exists(out));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_NE(messages_[1].find("kann nicht gedruckt werden"), std::string::npos);
  EXPECT_EQ(check_.calls, 0);
}

TEST_F(SpoolPrintTest, AnOutputFileThatCannotBeWrittenIsReportedAndTheFileKept) {
  const std::string out = (dir_ / "fehlt" / "AUSGABE.PDF").string();
  const std::string pageFile = MakePageFile(2, "Fehler", out);
  dialog_ = new SpoolPrint(pageFile, "", false, nullptr);
  ASSERT_TRUE(WaitUntil([this] { return !messages_.empty(); }));
  EXPECT_NE(messages_[0].find(out), std::string::npos);
  ASSERT_FALSE(dialog_.isNull());
  EXPECT_EQ(dialog_->Result().jobs, 0);
  EXPECT_TRUE(fs::exists(pageFile));
  auto* remove = dialog_->findChild<QPushButton*>("1044");
  ASSERT_TRUE(remove->isEnabled());
  remove->click();
  ASSERT_TRUE(WaitUntil([this] { return dialog_.isNull(); }));
  EXPECT_FALSE(fs::exists(pageFile));

  // An output file that is no plain file is neither written nor removed.
  const fs::path target = dir_ / "ZIEL.TXT";
  std::ofstream(target) << "bleibt";
  const fs::path link = dir_ / "LINK.PDF";
  fs::create_symlink(target, link);
  const std::string second = MakePageFile(1, "Verweis", link.string());
  dialog_ = new SpoolPrint(second, "", false, nullptr);
  ASSERT_TRUE(WaitUntil([this] { return messages_.size() == 2; }));
  EXPECT_NE(messages_[1].find("keine Datei"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(link));
  std::ifstream in(target);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "bleibt");
  dialog_->findChild<QPushButton*>("1044")->click();
  ASSERT_TRUE(WaitUntil([this] { return dialog_.isNull(); }));

  // Without an output file and without a printer the pages have nowhere to go.
  const std::string third = MakePageFile(1, "Ohne", "");
  dialog_ = new SpoolPrint(third, "", false, nullptr);
  ASSERT_TRUE(WaitUntil([this] { return messages_.size() == 3; }));
  EXPECT_EQ(messages_[2], "Es ist kein Drucker eingerichtet");
  EXPECT_TRUE(fs::exists(third));
  dialog_->findChild<QPushButton*>("1044")->click();
  ASSERT_TRUE(WaitUntil([this] { return dialog_.isNull(); }));
}

TEST_F(SpoolPrintTest, CopiesArriveAtTheQueueAsJobsAndAbbruchWithdrawsOne) {
  if (!testsupport::PrivateCups::Installed()) GTEST_SKIP() << "no CUPS server";
  testsupport::PrivateCups cups({"Vorschau"});
  ASSERT_TRUE(cups.IsUp());
  // The worker thread asks the print system named in the environment.
  ::setenv("CUPS_SERVER", cups.Socket().c_str(), 1);
  cupsSetServer(cups.Socket().c_str());
  const std::string pageFile = MakePageFile(2, "Warteschlange", "");
  ASSERT_TRUE(PrintAndWait(pageFile, {1, 0, 3, false}, "Vorschau"));
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_FALSE(fs::exists(pageFile));
  int jobs = 0;
  EXPECT_TRUE(testsupport::WaitFor([&] {
    cups_job_t* list = nullptr;
    jobs = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, "Vorschau", 0, CUPS_WHICHJOBS_COMPLETED);
    cupsFreeJobs(jobs, list);
    return jobs == 3;
  })) << jobs;
  EXPECT_TRUE(fs::exists(cups.Output("Vorschau")));

  // "Abbruch" in the second copy withdraws its job at the queue.
  const std::string cancelled = MakePageFile(2, "Abgebrochen", "");
  check_.calls = 0;
  check_.at = 5;  // copy 1: job and two pages; copy 2: job, page 1
  check_.act = [this] { dialog_->findChild<QPushButton*>("2")->click(); };
  ASSERT_TRUE(PrintAndWait(cancelled, {1, 0, 3, false}, "Vorschau"));
  EXPECT_TRUE(testsupport::WaitFor([&] {
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, "Vorschau", 0, CUPS_WHICHJOBS_ALL);
    int done = 0, withdrawn = 0;
    for (int i = 0; i < count; ++i) {
      done += list[i].state == IPP_JSTATE_COMPLETED;
      withdrawn += list[i].state == IPP_JSTATE_CANCELED || list[i].state == IPP_JSTATE_ABORTED;
    }
    cupsFreeJobs(count, list);
    return count == 5 && done == 4 && withdrawn == 1;
  }));

  // A queue that does not exist refuses the job with its own text.
  const std::string second = MakePageFile(1, "Niemand", "");
  dialog_ = new SpoolPrint(second, "Gibtsnicht", false, nullptr);
  ASSERT_TRUE(WaitUntil([this] { return !messages_.empty(); }));
  EXPECT_NE(messages_[0].find("Gibtsnicht"), std::string::npos);
  EXPECT_TRUE(fs::exists(second));
  dialog_->findChild<QPushButton*>("1044")->click();
  ASSERT_TRUE(WaitUntil([this] { return dialog_.isNull(); }));
  cupsSetServer(nullptr);
  ::unsetenv("CUPS_SERVER");
}

}  // namespace

namespace {

class FakePrinters : public PrinterBackend {
 public:
  std::vector<PrinterDevice> Printers() override { return {{"Laser", "", status}}; }
  std::string DefaultPrinter() override { return "Laser"; }
  std::uint32_t status = 0;
};

TEST(StatusPrinterCheckTest, OnlyTheMaskedProblemsHoldThePrintBack) {
  EnsureApp();
  FakePrinters printers;
  PrinterBackend* previous = SetPrinterBackend(&printers);
  int mask = 0;
  StatusPrinterCheck check([&](const std::string& printer) { return printer == "Laser" ? mask : 0; });
  printers.status = kPrinterPaperOut;
  EXPECT_TRUE(check.CheckPrinter("Laser"));  // nothing checked
  mask = kPrinterOffline;
  EXPECT_TRUE(check.CheckPrinter("Laser"));  // a problem the mask does not select

  mask = kPrinterPaperOut | kPrinterOffline;
  std::string shown;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = dynamic_cast<CCheckPrinterState*>(dialog)->StatusText();
    dialog->reject();  // "Abbrechen"
  });
  EXPECT_FALSE(check.CheckPrinter("Laser"));
  EXPECT_EQ(shown, PrinterStatusText(kPrinterPaperOut));

  QTimer::singleShot(0, [&] {
    printers.status = 0;  // the paper is in
    qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept();  // "Wiederholen"
  });
  printers.status = kPrinterPaperOut;
  EXPECT_TRUE(check.CheckPrinter("Laser"));
  SetPrinterBackend(previous);
}

}  // namespace
