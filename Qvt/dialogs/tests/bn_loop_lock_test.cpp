// The wait for the document-number counter, built on a worker thread as the application
// window's lock does it, while a second process holds the counter, on local files and
// through the table server: the dialog shows the holder when the lock knows one, closes by
// itself once the holder lets go, and "Abbruch" gives up.
#include "Qvt/dialogs/bn_loop_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/ui/tests/ui_test_support.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/child_test_support.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/processes/process.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "testsupport/table_mode.h"
#include "testsupport/table_server_process.h"

namespace {

using tabletest::TableMode;

bool ReadDocumentFunction(QVTMask& mask) {
  mask.Invalidate();
  *mask.FieldLink("padatei") = "bk";
  *mask.FieldLink("panr") = "1";
  return mask.Read(1, mask.FieldLink("padatei"), 0) == 0;
}

// args: installation folder, table server port ("0": local files). Locks the record of
// document function 1 of "bk" (its counter), says "locked" and holds it until its input
// ends.
QVT_TEST_CHILD(bn_counter_holder) {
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
  CHILD_CHECK(ReadDocumentFunction(mask));
  CHILD_CHECK(mask.LockCurrent() == 0);
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

class BNLoopLockTest : public ::testing::TestWithParam<TableMode> {
 protected:
  void SetUp() override {
    SetTableCache(0);
    demo::WriteDemoInstallation(folder.path());
    {
      QVTMask mask(0, nullptr);
      mask.Open("PA", "", false);
      ReadDocumentFunction(mask);
      *mask.FieldLink("padatei") = "bk";
      *mask.FieldLink("panr") = "1";
      *mask.FieldLink("paname") = "Rechnung";
      *mask.FieldLink("pabelegnr") = "0099";
      mask.Write();
    }
    ClearDBMap();
    mode.emplace(GetParam(), folder.path());
    if (mode->IsServer()) {
      // Relative to the server's root, which is the main folder.
      qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "Formular\\");
      qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "Mandant0\\");
    }
    app = std::make_unique<QVTBaseApp>();
    app->Create(9, false);
    app->SetMode(QVTBaseApp::kModeDocument);
    ASSERT_TRUE(app->OpenApp("BK", false));
    ASSERT_EQ(app->Parameters().pa_read(1), 0);

    const std::string port = mode->IsServer() ? std::to_string(mode->Server()->Port()) : "0";
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    holder = platform::ChildProcess::Start(testsupport::ChildArgv("bn_counter_holder", {folder.path(), port}),
                                           options);
    ASSERT_TRUE(holder.has_value());
    std::string line;
    ASSERT_TRUE(holder->ReadOutputLine(&line));
    ASSERT_EQ(line, "locked");
  }
  void TearDown() override {
    if (holder) {
      holder->CloseInput();
      holder->Wait();
    }
    if (app) app->Parameters().bn_unlock();
    app.reset();
    ClearQVTMaskCache();
    mode.reset();
    ClearDBMap();
    SetTableCache(cacheCapacity);
  }

  // Waits on a worker as the application window's lock does, while the GUI thread serves
  // the dialog; `whileShown` runs inside the dialog's modal loop.
  void WaitOnWorker(std::function<void(qvtwin::Dialog&)> whileShown) {
    qvtwin::AnswerNextModal([whileShown](QDialog& box) {
      auto* dialog = dynamic_cast<qvtwin::Dialog*>(&box);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->TemplateId(), BNLoopLock::kTemplate);
      whileShown(*dialog);
    });
    std::thread worker([this] {
      BNLoopLock wait(*app);
      success = wait.Success();
      done = true;
    });
    qvtwin::WaitOnGuiThread([this] { return done.load(); });
    worker.join();
  }

  std::int32_t cacheCapacity = GetTableCache();
  uitest::TestFrame frame;
  FatalErrorCatcher fatal;
  testsupport::TempDir folder;
  std::optional<tabletest::TableModeSession> mode;
  std::unique_ptr<QVTBaseApp> app;
  std::optional<platform::ChildProcess> holder;
  std::atomic<bool> done{false};
  std::atomic<int> success{-1};
};

TEST_P(BNLoopLockTest, ClosesByItselfOnceTheOtherProcessLetsGo) {
  bool closedItself = false;
  WaitOnWorker([&](qvtwin::Dialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "");
    if (mode->IsServer()) {
      // Only the table server knows the holder of another process's lock: its station.
      qvtwin::WaitOnGuiThread([&] { return !dialog.ItemText(BNLoopLock::kOwnerLine).empty(); });
      EXPECT_EQ(dialog.ItemText(BNLoopLock::kOwnerLine), "durch 127.0.0.1");
      qvtwin::testing::SaveScreenshot(dialog, "document_number_wait");
    } else {
      EXPECT_EQ(dialog.ItemText(BNLoopLock::kOwnerLine), "") << "no holder known, no text";
    }
    EXPECT_FALSE(done.load());
    holder->CloseInput();
    EXPECT_EQ(holder->Wait(), platform::WaitResult::kSignalled);
    holder.reset();
    closedItself = qvtwin::WaitOnGuiThread([&] { return !dialog.isVisible(); });
  });
  EXPECT_TRUE(closedItself);
  EXPECT_EQ(success.load(), 1);
  EXPECT_EQ(qvtwin::FindDialog(BNLoopLock::kTemplate), nullptr);
  // The counter is the caller's now.
  app->Parameters().bn_get();
  EXPECT_EQ(app->Parameters().CurrentDocumentNumber(), "0099");
}

TEST_P(BNLoopLockTest, AbbruchGivesUp) {
  WaitOnWorker([](qvtwin::Dialog& dialog) {
    EXPECT_TRUE(qvtwin::ClickControl(&dialog, BNLoopLock::kAbortButton));
  });
  EXPECT_EQ(success.load(), 0);
  EXPECT_EQ(qvtwin::FindDialog(BNLoopLock::kTemplate), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, BNLoopLockTest, ::testing::Values(TableMode::kLocal, TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
