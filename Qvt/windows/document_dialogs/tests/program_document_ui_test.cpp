// The program's document windows while another process holds the counter of function 1,
// on local files and through a table server: the number is prepared on a worker while the
// GUI thread shows the counter wait; "Abbruch" answers 117 and leaves the counter free for
// the holder, the wait closes by itself once the holder lets go. Messages reach the main
// frame's message window.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/windows/document_dialogs/program_document_ui.h"
#include "Qvt/app/documents/qvt_app_document_host.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvt/dialogs/bn_loop_lock.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/ui/tests/ui_test_support.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_server_session.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/processes/process.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "testsupport/child_process.h"
#include "testsupport/table_server_process.h"

namespace {

using namespace qvtdocs;

// args: installation folder, table server port ("0": local files). Locks the counter of
// function 1 of "bk", says "locked" and holds it until its input ends.
QVT_TEST_CHILD(documents_counter_holder) {
  demo::UseInstallation(args.at(0));
  FatalErrorCatcher fatal;
  if (args.at(1) != "0") {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "Mandant0\\");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "Formular\\");
    qvtdb::SetTableServerSecret(testsupport::TableServerProcess::kSecret);
    TBLServConnect("127.0.0.1", args.at(1).c_str());
  }
  QVTMask mask(0, nullptr);
  mask.Open("PA", "", false);
  mask.Invalidate();
  *mask.FieldLink("padatei") = "bk";
  *mask.FieldLink("panr") = "1";
  if (mask.Read(1, mask.FieldLink("padatei"), 0) != 0 || mask.LockCurrent() != 0) return 2;
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

// The test frame, counting the wait cursor it is asked for.
class CursorFrame : public uitest::TestFrame, public WaitCursorWindow {
 public:
  std::atomic<int> cursors{0};
  void BeginWaitCursor() override { ++cursors; }
  void EndWaitCursor() override { --cursors; }
};

class ProgramDocumentUiTest : public apptest::AppTest,
                              public ::testing::WithParamInterface<tabletest::TableMode> {
 protected:
  ProgramDocumentUiTest() {
    doctest::StartTableMode(mode_, GetParam(), Folder());
    app_ = doctest::OpenInvoices();
    if (app_ == nullptr) return;
    host_ = std::make_unique<QVTAppDocumentHost>(*app_);
    docs_ = std::make_unique<AppDocuments>(*host_, ui_);
  }
  ~ProgramDocumentUiTest() override {
    if (holder_) {
      holder_->CloseInput();
      holder_->Wait();
    }
  }

  void StartHolder() {
    const std::string port = mode_->IsServer() ? std::to_string(mode_->Server()->Port()) : "0";
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    holder_ = platform::ChildProcess::Start(
        testsupport::TiedToThisProcess(testsupport::ChildArgv("documents_counter_holder", {Folder(), port})),
        options);
    ASSERT_TRUE(holder_.has_value());
    std::string line;
    ASSERT_TRUE(holder_->ReadOutputLine(&line));
    ASSERT_EQ(line, "locked");
  }

  // Prepares the number on a worker, as the application's worker does, while the GUI
  // thread serves the wait; whileShown runs inside the wait's modal loop.
  int PrepareOnWorker(std::function<void(qvtwin::Dialog&)> whileShown) {
    if (whileShown) {
      qvtwin::AnswerNextModal([whileShown](QDialog& box) {
        auto* dialog = dynamic_cast<qvtwin::Dialog*>(&box);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->TemplateId(), BNLoopLock::kTemplate);
        whileShown(*dialog);
      });
    }
    std::atomic<bool> done{false};
    int answer = 0;
    std::thread worker([&] {
      answer = docs_->PrepareDocumentNumber();
      done = true;
    });
    qvtwin::WaitOnGuiThread([&] { return done.load(); });
    worker.join();
    return answer;
  }

  CursorFrame frame_;
  std::optional<tabletest::TableModeSession> mode_;
  doctest::AppPtr app_;
  std::optional<platform::ChildProcess> holder_;
  ProgramDocumentUi ui_;
  std::unique_ptr<QVTAppDocumentHost> host_;
  std::unique_ptr<AppDocuments> docs_;
};

INSTANTIATE_TEST_SUITE_P(Tables, ProgramDocumentUiTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

TEST_P(ProgramDocumentUiTest, AbbruchAnswers117AndTheCounterStaysTheHolders) {
  ASSERT_NE(app_, nullptr);
  docs_->LoadDocumentLines();
  StartHolder();
  EXPECT_EQ(PrepareOnWorker([](qvtwin::Dialog& dialog) {
              EXPECT_TRUE(qvtwin::ClickControl(&dialog, BNLoopLock::kAbortButton));
            }),
            shellcmd::kEscape);
  EXPECT_EQ(qvtwin::FindDialog(BNLoopLock::kTemplate), nullptr);
  // Once the holder lets go the counter is taken at once, without a wait.
  holder_->CloseInput();
  holder_->Wait();
  holder_.reset();
  EXPECT_EQ(PrepareOnWorker(nullptr), shellcmd::kOk);
  EXPECT_EQ(host_->MainKey(), "0");
  app_->Parameters().bn_unlock();
}

TEST_P(ProgramDocumentUiTest, TheWaitClosesByItselfOnceTheHolderLetsGo) {
  ASSERT_NE(app_, nullptr);
  docs_->LoadDocumentLines();
  StartHolder();
  bool closedItself = false;
  EXPECT_EQ(PrepareOnWorker([&](qvtwin::Dialog& dialog) {
              holder_->CloseInput();
              holder_->Wait();
              holder_.reset();
              closedItself = qvtwin::WaitOnGuiThread([&] { return !dialog.isVisible(); });
            }),
            shellcmd::kOk);
  EXPECT_TRUE(closedItself);
  EXPECT_EQ(host_->MainKey(), "0");
  app_->Parameters().bn_unlock();
}

TEST_P(ProgramDocumentUiTest, MessagesReachTheMessageWindowAndProgressTheStatusBar) {
  ui_.ShowMessage(kTextNoForm);
  ui_.StatusText("0007 laden");
  ASSERT_EQ(frame_.messages.size(), 2u);
  EXPECT_EQ(frame_.messages[0], std::make_pair(0, std::string(kTextNoForm)));
  EXPECT_EQ(frame_.messages[1], std::make_pair(-1, std::string("0007 laden")));
}

TEST_P(ProgramDocumentUiTest, LoadingAndStoringShowTheWaitCursorAndGiveItBack) {
  doctest::FakeHost host;
  AppDocuments docs(host, ui_);
  int during = 0;
  host.onBooking = [&] { during = frame_.cursors.load(); };
  docs.LoadDocumentLines();
  EXPECT_EQ(frame_.cursors.load(), 0);
  ASSERT_EQ(docs.PrepareDocumentNumber(), shellcmd::kOk);
  EXPECT_EQ(docs.StoreDocument(), shellcmd::kOk);
  EXPECT_EQ(during, 1);
  EXPECT_EQ(frame_.cursors.load(), 0);
}

}  // namespace
