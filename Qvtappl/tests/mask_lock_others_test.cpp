// A record locked by a mask's lock loop is locked for everyone else: another process,
// on local files or through the table server, is refused the record until the mask lets
// go, and so is another table object of the same process.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/tests/mask_fixture.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/table_server_session.h"
#include "Qvtdb/tests/child_test_support.h"
#include "platform/processes/process.h"

namespace {

using masktest::kKnr;

int ReadFreshByKnr(QVTMask& mask, const char* knr) {
  mask.Invalidate();
  mask.Field(kKnr).Copy(knr);
  return mask.Read(1, &mask.Field(kKnr), 0);
}

// args: installation folder, table server port ("0": local files), customer number.
// Reads the customer and says "ready"; at each input line tries the record's lock and
// answers "refused", or "locked" and lets it go again.
QVT_TEST_CHILD(mask_lock_prober) {
  masktest::UsePaths(args.at(0));
  FatalErrorCatcher fatal;
  if (args.at(1) != "0") {
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelMain, "");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelData, "");
    qvtdb::SetInstallPath(qvtdb::InstallPath::kRelForm, "");
    qvtdb::SetTableServerSecret(testsupport::TableServerProcess::kSecret);
    TBLServConnect("127.0.0.1", args.at(1).c_str());
  }
  QVTMask mask(0, nullptr);
  mask.Open("ab", "", false);
  CHILD_CHECK(ReadFreshByKnr(mask, args.at(2).c_str()) == 0);
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (mask.LockCurrent() != 0) {
      std::cout << "refused" << std::endl;
      continue;
    }
    CHILD_CHECK(mask.UnLockCurrent() == 0);
    std::cout << "locked" << std::endl;
  }
  return 0;
}

class MaskLockOthersTest : public ::testing::TestWithParam<masktest::TableMode> {
 protected:
  void SetUp() override {
    app.callBack = std::make_unique<masktest::TestApplication::Window>();
    mask = masktest::OpenBound(&app);
    masktest::WriteCustomer(*mask, "K1", "Meier", "Bonn");
    masktest::WriteCustomer(*mask, "K2", "Schulz", "Bonn");
    StartProber("K1");
  }
  void TearDown() override {
    if (!prober) return;
    prober->CloseInput();
    EXPECT_EQ(prober->Wait(), platform::WaitResult::kSignalled);
    EXPECT_EQ(prober->ExitCode(), 0);
  }
  void StartProber(const char* knr) {
    const std::string port = mode.IsServer() ? std::to_string(mode.Server()->Port()) : "0";
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    prober = platform::ChildProcess::Start(
        testsupport::TiedToThisProcess(testsupport::ChildArgv("mask_lock_prober", {inst.Folder(), port, knr})),
        options);
    ASSERT_TRUE(prober.has_value());
    std::string line;
    ASSERT_TRUE(prober->ReadOutputLine(&line));
    ASSERT_EQ(line, "ready");
  }
  // The other process's answer to one lock attempt.
  std::string OtherProcessTries() {
    std::string answer;
    EXPECT_TRUE(prober->WriteInput("try\n"));
    EXPECT_TRUE(prober->ReadOutputLine(&answer));
    return answer;
  }

  masktest::Installation inst;
  FatalErrorCatcher fatal;
  masktest::TableModeSession mode{GetParam(), inst.Folder()};
  masktest::TestApplication app;
  masktest::TestMaskUi ui;
  std::unique_ptr<QVTMask> mask;
  std::optional<platform::ChildProcess> prober;
};

INSTANTIATE_TEST_SUITE_P(Modes, MaskLockOthersTest,
                         ::testing::Values(masktest::TableMode::kLocal, masktest::TableMode::kServer),
                         masktest::TableModeName);

TEST_P(MaskLockOthersTest, TheLoopLocksRecordIsRefusedToAnotherProcessUntilTheMaskLetsGo) {
  ASSERT_EQ(OtherProcessTries(), "locked");  // nobody holds it yet
  for (int loopMode : {0, 1}) {
    SCOPED_TRACE(loopMode);
    ASSERT_EQ(ReadFreshByKnr(*mask, "K1"), 0);
    ASSERT_EQ(mask->LoopLock(loopMode), 0);
    EXPECT_TRUE(ui.lockMessages.empty());  // taken at once, no wait
    EXPECT_EQ(OtherProcessTries(), "refused");
    EXPECT_EQ(OtherProcessTries(), "refused");  // a refusal takes nothing away
    ASSERT_EQ(mask->UnLockCurrent(), 0);
    EXPECT_EQ(OtherProcessTries(), "locked");
  }
  // Another record of the table is not touched by the lock of K2.
  ASSERT_EQ(ReadFreshByKnr(*mask, "K2"), 0);
  ASSERT_EQ(mask->LoopLock(0), 0);
  EXPECT_EQ(OtherProcessTries(), "locked");
  mask->UnLockCurrent();
}

TEST_P(MaskLockOthersTest, AnotherTableObjectOfThisProcessIsRefusedAsWell) {
  ASSERT_EQ(ReadFreshByKnr(*mask, "K1"), 0);
  ASSERT_EQ(mask->LoopLock(0), 0);
  {
    QVTMask other(0, nullptr);
    other.Open("ab", "", false);
    ASSERT_EQ(ReadFreshByKnr(other, "K1"), 0);
    EXPECT_NE(other.LockCurrent(), 0);
    EXPECT_EQ(OtherProcessTries(), "refused");
  }
  // The other object's close gave back none of the mask's locks.
  EXPECT_EQ(OtherProcessTries(), "refused");
  ASSERT_EQ(mask->UnLockCurrent(), 0);
  EXPECT_EQ(OtherProcessTries(), "locked");
}

}  // namespace
