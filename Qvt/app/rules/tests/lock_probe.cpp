/*
 * Lets a test see record locks as another process does. Two child programs open the head table of
 * an installation: one tries the lock and reports through its exit code, the other holds it until
 * its input ends. LockedForOthers runs the first to its end, while LockHolder keeps the second
 * alive from constructor to destructor. The remaining classes answer the lock dialog without a
 * user.
 */
#include "Qvt/app/rules/tests/lock_probe.h"

#include <gtest/gtest.h>

#include <iostream>

#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/tests/base_app_fixture.h"
#include "testsupport/child_process.h"

namespace {

// The probe exits with 2 when the head cannot be read, so LockedForOthers fails its expectation
// instead of taking that for an answer.
constexpr int kFoundLocked = 0;
constexpr int kFoundFree = 3;

// Opens the head table of the installation and reads the record of that number.
int ReadHead(QVTMask& mask, const std::string& number) {
  mask.Open("bk", "", false);
  mask.Invalidate();
  *mask.FieldLink("bknr") = number.c_str();
  return mask.Read(1, mask.FieldLink("bknr"), 0);
}

}  // namespace

// args: installation folder, head number. Exit 0 when the head is locked by another, 3
// when this process could lock it.
QVT_TEST_CHILD(rules_lock_probe) {
  apptest::UseInstallation(args.at(0));
  FatalErrorCatcher fatal;
  QVTMask mask(0, nullptr);
  if (ReadHead(mask, args.at(1)) != 0) return 2;
  if (mask.LockCurrent() != 0) return kFoundLocked;
  mask.UnLockCurrent();
  return kFoundFree;
}

// args: installation folder, head number. Locks the head, says "locked", lets go when its
// input ends.
QVT_TEST_CHILD(rules_lock_holder) {
  apptest::UseInstallation(args.at(0));
  FatalErrorCatcher fatal;
  QVTMask mask(0, nullptr);
  if (ReadHead(mask, args.at(1)) != 0) return 2;
  if (mask.LockCurrent() != 0) return 4;
  // The parent blocks in ReadOutputLine until this line comes, so it must be flushed, and only
  // after the lock is held.
  std::cout << "locked" << std::endl;
  std::string line;
  // Input lines are discarded; the lock is kept until end of input, which the parent's CloseInput
  // brings about.
  while (std::getline(std::cin, line)) {
  }
  mask.UnLockCurrent();
  return 0;
}

namespace rulestest {

bool LockedForOthers(const std::string& folder, const std::string& number) {
  std::optional<platform::ChildProcess> child =
      platform::ChildProcess::Start(testsupport::ChildArgv("rules_lock_probe", {folder, number}), {});
  EXPECT_TRUE(child.has_value());
  if (!child) return false;
  EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  const int code = child->ExitCode();
  EXPECT_TRUE(code == kFoundLocked || code == kFoundFree) << code;
  return code == kFoundLocked;
}

LockHolder::LockHolder(const std::string& folder, const std::string& number) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  child_ = platform::ChildProcess::Start(testsupport::ChildArgv("rules_lock_holder", {folder, number}), options);
  EXPECT_TRUE(child_.has_value());
  std::string line;
  EXPECT_TRUE(child_ && child_->ReadOutputLine(&line));
  EXPECT_EQ(line, "locked");
}

LockHolder::~LockHolder() {
  if (!child_) return;
  // This must come before the wait: the child leaves its read loop only when its input ends.
  child_->CloseInput();
  EXPECT_EQ(child_->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(child_->ExitCode(), 0);
}

namespace {

class GiveUpDialog : public CallMeBack {
 public:
  intptr_t Call(int code, void*, void*) override { return code == 2217 ? 1 : 0; }
};

}  // namespace

// The UI installed before is kept and put back by the destructor, so nested instances must end in
// reverse order.
GiveUpMaskUi::GiveUpMaskUi() : previous_(SetMaskUi(this)) {}

GiveUpMaskUi::~GiveUpMaskUi() { SetMaskUi(previous_); }

std::unique_ptr<CallMeBack> GiveUpMaskUi::CreateLockDialog(void*, const std::string&, int, QVTFile*) {
  ++dialogs;
  return std::make_unique<GiveUpDialog>();
}

intptr_t ModalWindow::Call(int code, void* first, void*) {
  // For 2217, first is the dialog object itself; asking it directly yields its answer with no
  // window, 1 for a GiveUpDialog.
  if (code == 2217) return static_cast<CallMeBack*>(first)->Call(2217, nullptr, nullptr);
  return 0;
}

}  // namespace rulestest
