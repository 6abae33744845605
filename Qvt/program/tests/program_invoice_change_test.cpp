// A stored invoice of the demo changed and cancelled in the runtime program, through
// QvtMain under offscreen Qt on the demo installation with its own settings: the invoice
// of three lines stored, read again and stored with F2, F10, F10 without an edit, read
// again and stored with the first line's quantity changed, then deleted with F3, "Ja" to
// "Satz löschen ?" and "Ja" to "Beleg vorher stornieren ?". After each step the articles'
// stock is the demo's less the stored invoice's lines (the demo's after the cancellation).
// The installation lies in a folder of its own whose parent is not writable: nothing is
// written beside it.
// The quantity's change and the cancellation are also run in a child killed at each write
// of their store: the next process finds the invoice as stored before or after, and the stock
// booked for exactly that invoice.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/tests/info_list_chooser.h"
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/program/tests/stored_lines.h"
#include "Qvt/windows/app/field_edit.h"
#include "Qvt/windows/app/pos_wnd.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/files/file_system_calls.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "testsupport/child_process.h"

// A named namespace: the program tests build as one unit with other files' helpers.
namespace invoicechange {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using programtest::WaitForInvoice;

constexpr std::array<const char*, 3> kArticles = {"1001", "1002", "2001"};
using Stock = std::array<int, 3>;
constexpr Stock kDemoStock = {1000, 2000, 20};
// The invoice as KeyAndStoreTheInvoice keys it, and with its first line's quantity changed.
constexpr Stock kStored = {8, 8, 1};
constexpr Stock kChanged = {5, 8, 1};

Stock Less(const Stock& quantities) {
  Stock left{};
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = kDemoStock[i] - quantities[i];
  return left;
}

std::string Trimmed(const char* text) {
  std::string value = text != nullptr ? text : "";
  while (!value.empty() && value.front() == ' ') value.erase(0, 1);
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// The articles' stock as stored.
Stock StoredStock() {
  QVTMask articles(0, nullptr);
  articles.Open("AR", "", false);
  Stock stock{};
  for (std::size_t i = 0; i < kArticles.size(); ++i) {
    articles.Invalidate();
    *articles.FieldLink("arnr") = kArticles[i];
    stock[i] = articles.Read(1, articles.FieldLink("arnr"), 0) == 0
                   ? std::atoi(Trimmed(articles.FieldLink("arbestand")->GetData()).c_str())
                   : -1;
  }
  return stock;
}

// The quantities of invoice 1000's stored lines by article; all 0 when it is not stored.
Stock StoredInvoice() {
  Stock quantities{};
  for (const programtest::StoredPosLine& line : programtest::StoredDemoLines("1000")) {
    std::string key = line.key;
    while (!key.empty() && key.front() == ' ') key.erase(0, 1);
    for (std::size_t i = 0; i < kArticles.size(); ++i)
      if (!line.text && key == kArticles[i]) quantities[i] += std::atoi(Trimmed(line.quantity.c_str()).c_str());
  }
  return quantities;
}

// The invoice's number field.
QVTFieldEdit* NumberField(const programtest::Invoice& invoice) {
  auto* controls = dynamic_cast<WindowPageControls*>(invoice.window->Controls());
  return controls != nullptr ? dynamic_cast<QVTFieldEdit*>(controls->Page()->ControlOf("zzbknr")) : nullptr;
}

// Invoice 1000 read by its number.
void ReadTheInvoice(programtest::Invoice& invoice) {
  QVTFieldEdit* number = NumberField(invoice);
  ASSERT_NE(number, nullptr);
  invoice.number = number;
  ASSERT_TRUE(WaitForInvoice([&] {
    if (invoice.verw->Record().status == 2) return true;
    if (invoice.window->GetPendingCount() != 0) return false;
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "1000");
    QTest::keyClick(number, Qt::Key_Return);
    return false;
  }));
  ASSERT_TRUE(invoice.Idle());
}

// F2 on the read invoice: its head.
void ChangeTheInvoice(programtest::Invoice& invoice) {
  ASSERT_NO_FATAL_FAILURE(ReadTheInvoice(invoice));
  invoice.number->setFocus();
  QTest::keyClick(invoice.number, Qt::Key_F2);
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kDocument; }));
  ASSERT_TRUE(invoice.Idle());
}

// F10 where the keyboard is until the invoice is stored and the window waits for a number.
void StoreTheChange(programtest::Invoice& invoice) {
  for (const int mode : {verwmode::kDocumentClose, verwmode::kKeyEntry}) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : invoice.number, Qt::Key_F10);
    ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == mode; })) << mode;
    ASSERT_TRUE(invoice.Idle());
  }
}

// F10 in the invoice's close: stored.
void StoreTheClose(programtest::Invoice& invoice) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus != nullptr ? focus : invoice.number, Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kKeyEntry; }));
  ASSERT_TRUE(invoice.Idle());
}

// In the lines ("POS."): the first line's quantity becomes 5, then F10 leaves the lines.
void ChangeTheFirstQuantity(CMainFrame& frame, programtest::Invoice& invoice) {
  const int lineKey = programtest::ButtonOf(*invoice.window->FKeys(), "POS.");
  ASSERT_GT(lineKey, 0);
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_F1 + lineKey - 1));
  ASSERT_TRUE(WaitForInvoice([&] {
    invoice.lines = programtest::FindSubWindow<QVTPosWnd>(frame);
    return invoice.verw->State().Mode() == verwmode::kLines && invoice.lines != nullptr &&
           invoice.lines->InPlaceEditor() != nullptr;
  }));
  ASSERT_TRUE(invoice.Idle());
  // Up to the first line, whose article the editor shows.
  ASSERT_TRUE(WaitForInvoice([&] {
    QLineEdit* editor = invoice.lines->InPlaceEditor();
    if (editor != nullptr && Trimmed(editor->text().toLatin1().constData()) == "1001") return true;
    if (editor != nullptr && invoice.window->GetPendingCount() == 0) QTest::keyClick(editor, Qt::Key_Up);
    return false;
  })) << "the first line was not reached";
  ASSERT_NO_FATAL_FAILURE(programtest::KeyInLine(invoice, ""));
  ASSERT_NO_FATAL_FAILURE(programtest::KeyQuantity(invoice, "5"));
  QTest::keyClick(invoice.lines->InPlaceEditor(), Qt::Key_F10);
  ASSERT_TRUE(WaitForInvoice([&] { return invoice.verw->State().Mode() == verwmode::kDocumentClose; }));
  ASSERT_TRUE(invoice.Idle());
}

// The questions of a delete answered "Ja", as a person answers them; any other box fails.
class DeleteQuestions {
 public:
  DeleteQuestions() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || programtest::IsEndQuestion(*box)) return;
      const std::string text = box->text().toStdString();
      asked.push_back(text);
      if (text.find("l\xC3\xB6schen ?") != std::string::npos || text.find("stornieren ?") != std::string::npos)
        box->button(QMessageBox::Yes)->click();
      else
        box->reject();
    });
    timer_.start(20);
  }
  std::vector<std::string> asked;

 private:
  QTimer timer_;
};

// F3 on the read invoice, both questions answered "Ja".
void CancelTheInvoice(programtest::Invoice& invoice, DeleteQuestions& questions) {
  ASSERT_NO_FATAL_FAILURE(ReadTheInvoice(invoice));
  invoice.number->setFocus();
  QTest::keyClick(invoice.number, Qt::Key_F3);
  ASSERT_TRUE(WaitForInvoice([&] {
    return questions.asked.size() >= 2 && invoice.verw->State().Mode() == verwmode::kKeyEntry &&
           invoice.window->GetPendingCount() == 0;
  }));
}

enum class Step { kChange, kCancel };

// ---- the child killed at a write ----

// Counts the calls that change a file once armed; the process dies (SIGKILL) at the n-th.
class KillAtWrite final : public platform::FileSystemCalls {
 public:
  explicit KillAtWrite(int n) : n_(n) {}
  bool armed = false;
  int Open(const char* path, int flags, unsigned mode) override {
    if ((flags & O_CREAT) != 0) Changed();
    return FileSystemCalls::Open(path, flags, mode);
  }
  std::int64_t WriteAt(int f, const void* src, std::size_t n, std::int64_t offset) override {
    Changed();
    return FileSystemCalls::WriteAt(f, src, n, offset);
  }
  int Truncate(int f, std::int64_t size) override {
    Changed();
    return FileSystemCalls::Truncate(f, size);
  }
  int Allocate(int f, std::int64_t size) override {
    Changed();
    return FileSystemCalls::Allocate(f, size);
  }
  int AllocateBlocks(int f, std::int64_t offset, std::int64_t length, bool keep) override {
    Changed();
    return FileSystemCalls::AllocateBlocks(f, offset, length, keep);
  }
  int Unlink(const char* path) override {
    Changed();
    return FileSystemCalls::Unlink(path);
  }
  int Rename(const char* from, const char* to) override {
    Changed();
    return FileSystemCalls::Rename(from, to);
  }

 private:
  void Changed() {
    if (armed && ++changes_ == n_) std::raise(SIGKILL);
  }
  int n_;
  int changes_ = 0;
};

// args: installation folder, step ("change" or "cancel"), the write to die at, the profile
// folder. Runs the
// step on the stored invoice, with the seam armed from the key that stores; says "done"
// when it lived.
QVT_TEST_CHILD(invoice_change_killed) {
  const std::string folder = args.at(0);
  const Step step = args.at(1) == "change" ? Step::kChange : Step::kCancel;
  KillAtWrite calls(std::stoi(args.at(2)));
  platform::ScopedFileSystemCalls installed(&calls);
  setenv("XDG_CONFIG_HOME", args.at(3).c_str(), 1);
  programtest::PrepareProgramTest();
  demo::UseInstallation(folder);
  bool done = false;
  programtest::RunAsDemo("/D:" + folder, [&](CMainFrame& frame) {
    programtest::Invoice invoice;
    DeleteQuestions questions;
    [&] {
      ASSERT_NO_FATAL_FAILURE(programtest::OpenTheInvoices(frame, invoice));
      if (step == Step::kChange) {
        ASSERT_NO_FATAL_FAILURE(ChangeTheInvoice(invoice));
        ASSERT_NO_FATAL_FAILURE(ChangeTheFirstQuantity(frame, invoice));
        calls.armed = true;
        ASSERT_NO_FATAL_FAILURE(StoreTheClose(invoice));
      } else {
        calls.armed = true;
        ASSERT_NO_FATAL_FAILURE(CancelTheInvoice(invoice, questions));
      }
      calls.armed = false;
      done = true;
    }();
    frame.close();
  });
  if (!done) return 1;
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}

// Every file the program makes or renames into place, by its path.
class MadeFiles final : public platform::FileSystemCalls {
 public:
  std::vector<std::string> made;
  int Open(const char* path, int flags, unsigned mode) override {
    if ((flags & O_CREAT) != 0) made.emplace_back(path);
    return FileSystemCalls::Open(path, flags, mode);
  }
  int Rename(const char* from, const char* to) override {
    made.emplace_back(to);
    return FileSystemCalls::Rename(from, to);
  }
};

// ---- the tests ----

class ProgramInvoiceChange : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::PrepareProgramTest();
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedHome_ = old;
    setenv("XDG_CONFIG_HOME", profile_.path().c_str(), 1);
    fs::create_directories(Folder());
    demo::WriteDemoInstallation(Folder());
    demo::WriteDemoRecords(Folder());
    demo::UseInstallation(Folder());
    ClearQVTMaskCache();
  }
  void TearDown() override {
    ::chmod(parent_.path().c_str(), 0755);
    fs::current_path(savedFolder_);
    if (savedHome_)
      setenv("XDG_CONFIG_HOME", savedHome_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  std::string Folder() const { return parent_.path() + "/inst"; }
  std::vector<std::string> Outside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(parent_.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Stores the invoice in the program (the demo's own settings) and ends it.
  void StoreTheInvoice() {
    programtest::InfoListChoice chosen;
    const programtest::ProgramRun run = programtest::RunAsDemo(
        "/D:" + Folder(), [&chosen](CMainFrame& frame) { programtest::WriteTheInvoice(frame, chosen); });
    ASSERT_TRUE(run.used);
    demo::UseInstallation(Folder());
    ClearQVTMaskCache();
    ASSERT_EQ(StoredInvoice(), kStored);
  }

  fs::path savedFolder_ = fs::current_path();
  std::optional<std::string> savedHome_;
  testsupport::TempDir parent_;
  testsupport::TempDir profile_;
  programtest::DemoUserEnds endsWhenAsked_;
};

TEST_F(ProgramInvoiceChange, StoredChangedAndCancelledTheStockFollowsTheStoredInvoice) {
  // The folder above the installation takes no file: it is not writable (for a user
  // without rights there), and every file the program makes lies in the installation or
  // the user's own folders (for one with them).
  const std::vector<std::string> outside = Outside();
  ASSERT_EQ(::chmod(parent_.path().c_str(), 0555), 0);
  MadeFiles files;
  std::optional<platform::ScopedFileSystemCalls> watched(&files);
  std::vector<std::pair<std::string, Stock>> seen;
  std::vector<std::string> asked;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + Folder(), [&](CMainFrame& frame) {
    programtest::Invoice invoice;
    programtest::InfoListChoice chosen;
    [&] {
      ASSERT_NO_FATAL_FAILURE(programtest::OpenTheInvoices(frame, invoice));
      ASSERT_NO_FATAL_FAILURE(programtest::KeyAndStoreTheInvoice(frame, chosen, invoice));
      seen.emplace_back("stored", StoredStock());
      ASSERT_NO_FATAL_FAILURE(ChangeTheInvoice(invoice));
      seen.emplace_back("F2", StoredStock());
      ASSERT_NO_FATAL_FAILURE(StoreTheChange(invoice));
      seen.emplace_back("stored unchanged", StoredStock());
      ASSERT_NO_FATAL_FAILURE(ChangeTheInvoice(invoice));
      ASSERT_NO_FATAL_FAILURE(ChangeTheFirstQuantity(frame, invoice));
      ASSERT_NO_FATAL_FAILURE(StoreTheClose(invoice));
      seen.emplace_back("stored changed", StoredStock());
      DeleteQuestions questions;
      ASSERT_NO_FATAL_FAILURE(CancelTheInvoice(invoice, questions));
      asked = questions.asked;
      seen.emplace_back("cancelled", StoredStock());
    }();
    frame.close();
  });
  watched.reset();
  EXPECT_TRUE(run.used);
  for (const std::string& path : files.made)
    EXPECT_TRUE(path.rfind(parent_.path(), 0) != 0 || path.rfind(Folder() + "/", 0) == 0) << path;
  EXPECT_GT(files.made.size(), 0u);
  const std::vector<std::pair<std::string, Stock>> expected = {{"stored", Less(kStored)},
                                                               {"F2", Less(kStored)},
                                                               {"stored unchanged", Less(kStored)},
                                                               {"stored changed", Less(kChanged)},
                                                               {"cancelled", kDemoStock}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(asked.size(), 2u);
  demo::UseInstallation(Folder());
  ClearQVTMaskCache();
  EXPECT_EQ(StoredInvoice(), Stock{});
  EXPECT_EQ(Outside(), outside);
}

TEST_F(ProgramInvoiceChange, AChangeOrCancellationKilledAtEachWriteLeavesTheInvoiceAndItsStockTogether) {
  ASSERT_NO_FATAL_FAILURE(StoreTheInvoice());
  // The installation with the stored invoice, put back before each killed run.
  const std::string kept = parent_.path() + "/kept";
  fs::copy(Folder(), kept, fs::copy_options::recursive);
  for (const Step step : {Step::kChange, Step::kCancel}) {
    const char* name = step == Step::kChange ? "change" : "cancel";
    int kills = 0;
    for (int killAt = 1;; ++killAt) {
      SCOPED_TRACE(std::string(name) + " killed at write " + std::to_string(killAt));
      fs::current_path(parent_.path());  // the program made the installation current
      fs::remove_all(Folder());
      fs::copy(kept, Folder(), fs::copy_options::recursive);
      platform::ProcessOptions options;
      options.pipe_output = true;
      std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
          testsupport::ChildArgv("invoice_change_killed", {Folder(), name, std::to_string(killAt), profile_.path()}), options);
      ASSERT_TRUE(child.has_value());
      std::string line;
      const bool said = child->ReadOutputLine(&line);
      child->Wait();
      const bool died = child->ExitCode() == 128 + SIGKILL;
      if (!died) ASSERT_TRUE(child->ExitCode() == 0 && said && line == "done") << child->ExitCode() << " " << line;
      // Whole or untouched: the stored invoice as before or as the step left it, and the
      // stock booked for exactly that one.
      demo::UseInstallation(Folder());
      ClearQVTMaskCache();
      const Stock invoice = StoredInvoice();
      const Stock after = step == Step::kChange ? kChanged : Stock{};
      if (died)
        EXPECT_TRUE(invoice == kStored || invoice == after);
      else
        EXPECT_EQ(invoice, after);
      EXPECT_EQ(StoredStock(), Less(invoice));
      if (!died || HasFailure()) break;
      ++kills;
      ASSERT_LT(killAt, 1000);
    }
    EXPECT_GT(kills, 3) << name;
  }
}

}  // namespace invoicechange
