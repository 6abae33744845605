// The lock loop of a mask while a second process holds the record: the application's
// call-backs around the wait dialog, the wait ending when the holder lets go, a record
// deleted meanwhile, no way to show the dialog; the counter counted up by two processes
// at once; the real end of the program on a fatal error.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/tests/mask_fixture.h"
#include "Qvtdb/tests/child_test_support.h"
#include "platform/processes/process.h"

namespace {

using masktest::kKnr;
using masktest::kZaehler;

int ReadByKnr(QVTMask& mask, const char* knr) {
  mask.Field(kKnr).Copy(knr);
  return mask.Read(1, &mask.Field(kKnr), 0);
}

// args: installation folder, customer number, "release" or "delete". Locks the customer,
// says "locked", and at the next input line lets the record go (deleting it for "delete")
// and says "done"; ends when its input ends.
QVT_TEST_CHILD(mask_lock_holder) {
  masktest::UsePaths(args.at(0));
  FatalErrorCatcher fatal;
  QVTMask mask(0, nullptr);
  mask.Open("ab", "", false);
  mask.File()->Locks().Owner().name = "Kind";
  CHILD_CHECK(ReadByKnr(mask, args.at(1).c_str()) == 0);
  CHILD_CHECK(mask.LockCurrent() == 0);
  std::cout << "locked" << std::endl;
  std::string line;
  CHILD_CHECK(std::getline(std::cin, line));
  if (args.at(2) == "delete") {
    CHILD_CHECK(mask.Delete() == 0);
  } else {
    mask.UnLockCurrent();
  }
  std::cout << "done" << std::endl;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

// args: installation folder, count. Counts customer K1 up count times.
QVT_TEST_CHILD(mask_counter) {
  masktest::UsePaths(args.at(0));
  FatalErrorCatcher fatal;
  masktest::TestApplication app;
  app.callBack = std::make_unique<masktest::TestApplication::Window>();
  masktest::TestMaskUi ui;
  QVTMask mask(0, &app);
  mask.Open("ab", "", false);
  if (!child_test::SayReadyAndWaitForGo()) return 1;
  for (int i = 0; i < std::stoi(args.at(1)); ++i) {
    mask.Field(kKnr).Copy("K1");
    CHILD_CHECK(mask.ReadCounter(1, &mask.Field(kKnr)) != nullptr);
  }
  return 0;
}

class MaskLoopLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.callBack = std::make_unique<masktest::TestApplication::Window>();
    mask = masktest::OpenBound(&app);
    masktest::WriteCustomer(*mask, "K1", "Meier", "Bonn");
    mask->Invalidate();
  }
  void TearDown() override {
    if (holder) {
      holder->CloseInput();
      EXPECT_EQ(holder->Wait(), platform::WaitResult::kSignalled);
      EXPECT_EQ(holder->ExitCode(), 0);
    }
  }
  // Starts the holder of K1 and waits until it holds the lock; the wait dialog tells it
  // to let go at its first failed retry and waits until it has.
  void HoldK1(const char* action) {
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    holder = platform::ChildProcess::Start(
        testsupport::ChildArgv("mask_lock_holder", {inst.Folder(), "K1", action}), options);
    ASSERT_TRUE(holder.has_value());
    std::string line;
    ASSERT_TRUE(holder->ReadOutputLine(&line));
    ASSERT_EQ(line, "locked");
    ui.onWait = [this] {
      std::string done;
      ASSERT_TRUE(holder->WriteInput("go\n"));
      ASSERT_TRUE(holder->ReadOutputLine(&done));
      ASSERT_EQ(done, "done");
    };
  }

  masktest::Installation inst;
  FatalErrorCatcher fatal;
  masktest::TestApplication app;
  masktest::TestMaskUi ui;
  std::unique_ptr<QVTMask> mask;
  std::optional<platform::ChildProcess> holder;
};

TEST_F(MaskLoopLockTest, TheWaitRunsThroughTheApplicationAndEndsWhenTheHolderLetsGo) {
  ASSERT_NO_FATAL_FAILURE(HoldK1("release"));
  ASSERT_EQ(ReadByKnr(*mask, "K1"), 0);
  EXPECT_EQ(mask->ScriptServer().DVDBLock(1), 0);
  using Window = masktest::TestApplication::Window;
  EXPECT_EQ(app.callBack->codes, (std::vector<Window::Event>{Window::kBegin, Window::kModalRun, Window::kEnd}));
  ASSERT_EQ(ui.lockMessages.size(), 1u);
  EXPECT_EQ(ui.lockMessages[0].rfind(" Kunden :  K1", 0), 0u) << ui.lockMessages[0];
  EXPECT_NE(ui.lockMessages[0].find("  ist gesperrt ! "), std::string::npos);
  EXPECT_EQ(app.copies, (std::vector<std::int32_t>{1384}));  // re-read and handed over
  EXPECT_STREQ(mask->Field(masktest::kName).GetData(), "Meier");
}

TEST_F(MaskLoopLockTest, ARecordDeletedWhileWaitingGivesMinusOneAndTheMessage) {
  ASSERT_NO_FATAL_FAILURE(HoldK1("delete"));
  ASSERT_EQ(ReadByKnr(*mask, "K1"), 0);
  EXPECT_EQ(mask->ScriptServer().DVDBLock(1), -1);
  ASSERT_EQ(ui.vanished.size(), 1u);
  EXPECT_EQ(ui.vanished[0].rfind("Kunden@", 0), 0u);
  EXPECT_TRUE(app.copies.empty());
  EXPECT_STREQ(mask->Field(masktest::kName).GetData(), "");
}

// A lock wait that cannot show its dialog once ended the program; it answers the lock
// refused and says so, and the caller goes on without the record.
TEST_F(MaskLoopLockTest, WithoutAWaitDialogTheLockIsRefusedAndShownNeverFatal) {
  ASSERT_NO_FATAL_FAILURE(HoldK1("release"));
  masktest::TestApplication bare;
  QVTMask other(0, &bare);
  other.Open("ab", "", false);
  ASSERT_EQ(ReadByKnr(other, "K1"), 0);
  EXPECT_EQ(other.LoopLock(1), 1);  // no application window, no main window
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_NE(ui.errors[0].find("ist gesperrt"), std::string::npos) << ui.errors[0];
  ui.makeDialogs = false;  // the application's window is there, its dialog is not
  EXPECT_EQ(ReadByKnr(*mask, "K1"), 0);
  EXPECT_EQ(mask->LoopLock(1), 1);
  EXPECT_EQ(ui.errors.size(), 2u);
  using Window = masktest::TestApplication::Window;
  EXPECT_EQ(app.callBack->codes, (std::vector<Window::Event>{Window::kBegin, Window::kEnd}));
  ui.onWait();  // let the holder go for the tear-down
}

TEST(MaskCounter, TwoProcessesCountingAtOnceCountEveryIncrementOnce) {
  masktest::Installation inst;
  FatalErrorCatcher fatal;
  {
    auto mask = masktest::OpenBound(nullptr);
    masktest::WriteCustomer(*mask, "K1", "Meier", "Bonn");
  }
  ASSERT_NO_FATAL_FAILURE(
      child_test::RunWorkersTogether("mask_counter", {{inst.Folder(), "25"}, {inst.Folder(), "25"}}));
  auto mask = masktest::OpenBound(nullptr);
  ASSERT_EQ(ReadByKnr(*mask, "K1"), 0);
  EXPECT_EQ(mask->Field(kZaehler).GetInt(), 50);
}

TEST(MaskFatalDeathTest, AFatalErrorWithoutHandlerEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QVTMask mask(0, nullptr);
        mask.Open("", "", false);
      },
      ::testing::ExitedWithCode(1), "Kein Dateiname OPEN");
}

}  // namespace
