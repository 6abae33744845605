// Forms printing to a queue of a CUPS server of the test's own whose state the test sets:
// a stopped queue out of paper holds the form in the status window until the user cancels
// or the queue is resumed; the queue's own paper serves "Voreinstellung". Skipped where
// the CUPS server is not installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Qvt/dialogs/printer_dialogs.h"
#include "Qvt/print/printers/cups_queue_settings.h"
#include "Qvt/print/printers/program_printers.h"
#include "Qvt/print/qvt_form.h"
#include "Qvt/print/tests/print_test_support.h"
#include "Qvt/tests/shell_fixture.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/cups_server.h"

namespace qvtprint::printers_test {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using testsupport::PrivateCups;
using testsupport::WaitFor;

const platform::Profile kProfile("Q.V.T.-Software");

// Sets the queue's state and reasons as a printer reports them (an administrator's
// modify request with the printer's own attributes).
bool SetQueueState(const std::string& queue, ipp_pstate_t state, const char* reasons) {
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  char uri[1024];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   queue.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", state);
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, reasons);
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000,
                              nullptr);
  if (http == nullptr) return false;
  ippDelete(cupsDoRequest(http, request, "/admin/"));
  bool ok = cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
  if (ok && state == IPP_PSTATE_IDLE) {
    // Resuming also starts the jobs that waited at once.
    request = ippNewRequest(IPP_OP_RESUME_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(http, request, "/admin/"));
    ok = cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
  }
  httpClose(http);
  return ok;
}

// The status window while it is shown.
CCheckPrinterState* ShownStatusWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = dynamic_cast<CCheckPrinterState*>(w); d != nullptr && d->isVisible()) return d;
  }
  return nullptr;
}

class PrinterStateCupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateCups::Installed()) GTEST_SKIP() << "no CUPS server";
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
    qvtwin::testing::EnsureGuiApplication();
    cups_ = std::make_unique<PrivateCups>(std::vector<std::string>{"HP5"});
    ASSERT_TRUE(cups_->IsUp());
    // Every thread's print system calls reach the test's server (each thread takes the
    // variable at its first call; this thread may have made one already).
    setenv("CUPS_SERVER", cups_->Socket().c_str(), 1);
    cupsSetServer(cups_->Socket().c_str());
    fs::create_directories(cups_->Folder() + "/user");
    ASSERT_TRUE(kProfile.WriteInt("Drucker", "HP5CS", 1));
    ASSERT_TRUE(kProfile.WriteString("Drucker", "RECHNUNG", "HP5"));
  }
  void TearDown() override {
    poll_.reset();
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    cups_.reset();
  }

  FormServices Services() {
    FormServices s;
    s.userFolder = cups_->Folder() + "/user";
    s.mainFolder = cups_->Folder();
    s.defaultPrinter = "HP5";
    s.readParameters = [](const std::string&, FormParameters* p) {
      p->printer = "RECHNUNG";  // assigned to HP5 in the settings
      return true;
    };
    s.printers = ProgramPrinterServices(kProfile);
    return s;
  }

  // Prints two pages on a thread of its own (as a record run does); the error text of a
  // check that was given up, empty when it printed.
  void StartPrint() {
    done_ = false;
    worker_ = std::thread([this] {
      FixedTextGroup position("Posten", 6000);
      FixedTextGroup other("Anderes", 100);
      FormDocument d;
      d.groups = {&position, &other};
      d.severalGroups = true;
      try {
        QVTForm form("F.FR", "Rechnung", "R", d, {}, 0, Services());
        form.OnOutput(kOutputData);
        form.OnOutput(kOutputData);
        form.Finish();
      } catch (const QVTError& e) {
        error_ = e.what();
      } catch (const std::exception& e) {
        error_ = std::string("other: ") + e.what();
      }
      done_ = true;
    });
  }
  // Runs act once on the status window when it shows (polled by a timer of the GUI thread,
  // which also runs inside the window's modal loop).
  void WhenStatusShown(std::function<void(CCheckPrinterState&)> act) {
    poll_ = std::make_unique<QTimer>();
    QObject::connect(poll_.get(), &QTimer::timeout, [this, act] {
      if (CCheckPrinterState* window = ShownStatusWindow()) {
        poll_->stop();
        act(*window);
      }
    });
    poll_->start(20);
  }
  void JoinPrint() {
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return done_.load(); }, std::chrono::seconds(30)));
    worker_.join();
  }

  shelltest::ProfileScope profile_;
  std::unique_ptr<PrivateCups> cups_;
  std::thread worker_;
  std::atomic<bool> done_{false};
  std::string error_;
  std::unique_ptr<QTimer> poll_;
};

TEST_F(PrinterStateCupsTest, AStoppedQueueOutOfPaperHoldsTheFormUntilCancelOrResume) {
  ASSERT_TRUE(SetQueueState("HP5", IPP_PSTATE_STOPPED, "media-empty-error"));

  // The window runs modally in the GUI thread: the test acts from a timer inside it.
  std::string shownText;
  WhenStatusShown([&](CCheckPrinterState& window) {
    shownText = window.StatusText();
    window.findChild<QPushButton*>("cancel")->click();
  });
  StartPrint();
  JoinPrint();
  // Check bits 1 look at the pause only, not at the paper.
  EXPECT_EQ(shownText, "Drucker ist angehalten\r\n");
  EXPECT_EQ(error_, "Drucker ist angehalten\r\n");
  EXPECT_FALSE(fs::exists(cups_->Output("HP5")));

  // Resumed while the window is shown: it closes by itself and the pages arrive.
  error_.clear();
  std::chrono::steady_clock::time_point resumed, closed;
  WhenStatusShown([&](CCheckPrinterState& window) {
    QObject::connect(&window, &QDialog::finished, [&] { closed = std::chrono::steady_clock::now(); });
    ASSERT_TRUE(SetQueueState("HP5", IPP_PSTATE_IDLE, "none"));
    resumed = std::chrono::steady_clock::now();
  });
  StartPrint();
  JoinPrint();
  EXPECT_EQ(error_, "");
  EXPECT_GT(closed, resumed);
  EXPECT_LT(closed - resumed, std::chrono::seconds(3));  // the one-second re-check
  ASSERT_TRUE(WaitFor([&] { return fs::exists(cups_->Output("HP5")); }));
  EXPECT_EQ(PdfPages(cups_->Output("HP5")), 2);
}

TEST_F(PrinterStateCupsTest, CheckBitsZeroNeverLookAndTheQueueKnowsItsPaper) {
  ASSERT_TRUE(kProfile.WriteInt("Drucker", "HP5CS", 0));
  ASSERT_TRUE(SetQueueState("HP5", IPP_PSTATE_STOPPED, "media-empty-error"));
  StartPrint();  // no window: the job waits in the stopped queue
  JoinPrint();
  EXPECT_EQ(error_, "");
  ASSERT_TRUE(SetQueueState("HP5", IPP_PSTATE_IDLE, "none"));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(cups_->Output("HP5")); }));
  EXPECT_EQ(PdfPages(cups_->Output("HP5")), 2);

  const std::optional<PrinterSettings> own = CupsQueueSettings("HP5");
  ASSERT_TRUE(own);
  EXPECT_GT(own->page.widthMm, 0);
  EXPECT_NE(own->fields, 0u);
  EXPECT_FALSE(CupsQueueSettings("Fehlt"));
}

// The status window as a script: records what it was shown and gives up.
class GivingUpUi final : public PrinterStateUi {
 public:
  bool WaitForPrinter(const std::string& printer, std::uint32_t problems,
                      const std::function<std::uint32_t()>&) override {
    shown.push_back(printer + ":" + std::to_string(problems));
    return false;
  }
  std::vector<std::string> shown;
};

TEST_F(PrinterStateCupsTest, TheLabelPrinterChecksTheQueueBeforeTheLabels) {
  GivingUpUi ui;
  const std::unique_ptr<LabelPrinterPort> port = ProgramLabelPort(kProfile, ui);
  ASSERT_TRUE(port->Open("HP5"));
  port->CheckState("HP5");  // idle: nothing shown
  EXPECT_TRUE(ui.shown.empty());
  ASSERT_TRUE(SetQueueState("HP5", IPP_PSTATE_STOPPED, "media-empty-error"));
  EXPECT_THROW(port->CheckState("HP5"), QVTError);
  EXPECT_EQ(ui.shown, std::vector<std::string>{"HP5:1"});
  EXPECT_FALSE(port->Open("Fehlt"));
}

}  // namespace
}  // namespace qvtprint::printers_test
