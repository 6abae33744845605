#include "Qvt/rules/tests/lock_probe.h"

#include <gtest/gtest.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "testsupport/child_process.h"

namespace {

constexpr int kFoundLocked = 0;
constexpr int kFoundFree = 3;
constexpr int kHeadNotRead = 2;

// The probes reach the installation's tables through the data and form folders of the
// process under test, which differ between installations (one folder for all, or the
// demo's "Mandant0" and "Formular"): a probe that looked elsewhere would find no head, or
// another one, and say nothing about the lock.
std::vector<std::string> InstallationFolders(const std::string& folder) {
  return {folder + "/", std::string(QVTDataPath().View()), std::string(QVTFormPath().View())};
}

void UseFolders(const std::vector<std::string>& args) {
  qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, SString(args.at(0).c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString(args.at(1).c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kForm, SString(args.at(2).c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, SString(args.at(0).c_str()));
  ClearDBMap();
  TableFiles::ReloadVolumes();
}

// Opens the head table of the installation and reads the record of that number.
int ReadHead(QVTMask& mask, const std::string& number) {
  mask.Open("bk", "", false);
  mask.Invalidate();
  *mask.FieldLink("bknr") = number.c_str();
  return mask.Read(1, mask.FieldLink("bknr"), 0);
}

}  // namespace

// args: main, data and form folder, head number. Exit 0 when the head is locked by
// another, 3 when this process could lock it, 2 when it could not read the head.
QVT_TEST_CHILD(rules_lock_probe) {
  UseFolders(args);
  FatalErrorCatcher fatal;
  try {
    QVTMask mask(0, nullptr);
    if (ReadHead(mask, args.at(3)) != 0) return kHeadNotRead;
    if (mask.LockCurrent() != 0) return kFoundLocked;
    mask.UnLockCurrent();
    return kFoundFree;
  } catch (const std::exception& error) {
    std::cerr << "rules_lock_probe: " << error.what() << std::endl;
    return kHeadNotRead;
  }
}

// args: main, data and form folder, head number. Locks the head, says "locked", lets go
// when its input ends.
QVT_TEST_CHILD(rules_lock_holder) {
  UseFolders(args);
  FatalErrorCatcher fatal;
  QVTMask mask(0, nullptr);
  if (ReadHead(mask, args.at(3)) != 0) return kHeadNotRead;
  if (mask.LockCurrent() != 0) return 4;
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  mask.UnLockCurrent();
  return 0;
}

namespace rulestest {

namespace {

std::vector<std::string> ProbeArgs(const std::string& folder, const std::string& number) {
  std::vector<std::string> args = InstallationFolders(folder);
  args.push_back(number);
  return args;
}

}  // namespace

bool LockedForOthers(const std::string& folder, const std::string& number) {
  std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("rules_lock_probe", ProbeArgs(folder, number))), {});
  EXPECT_TRUE(child.has_value());
  if (!child) return false;
  EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  const int code = child->ExitCode();
  // A probe that found no head knows nothing of its lock: that fails the test rather
  // than reading as a free head.
  EXPECT_TRUE(code == kFoundLocked || code == kFoundFree)
      << "the lock probe could not read head " << number << " (exit " << code << ")";
  return code == kFoundLocked;
}

LockHolder::LockHolder(const std::string& folder, const std::string& number) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  child_ = platform::ChildProcess::Start(
      testsupport::TiedToThisProcess(testsupport::ChildArgv("rules_lock_holder", ProbeArgs(folder, number))), options);
  EXPECT_TRUE(child_.has_value());
  std::string line;
  EXPECT_TRUE(child_ && child_->ReadOutputLine(&line));
  EXPECT_EQ(line, "locked");
}

LockHolder::~LockHolder() {
  if (!child_) return;
  child_->CloseInput();
  EXPECT_EQ(child_->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(child_->ExitCode(), 0);
}

namespace {

class GiveUpDialog : public GuiModalTask {
 public:
  int RunOnGuiThread() override { return 1; }
};

}  // namespace

GiveUpMaskUi::GiveUpMaskUi() : previous_(SetMaskUi(this)) {}

GiveUpMaskUi::~GiveUpMaskUi() { SetMaskUi(previous_); }

std::unique_ptr<GuiModalTask> GiveUpMaskUi::CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int,
                                                             QVTFile*) {
  ++dialogs;
  return std::make_unique<GiveUpDialog>();
}

intptr_t ModalWindow::Call(int, void*, void*) { return 0; }

int ModalWindow::RunModal(GuiModalTask& task) { return task.RunOnGuiThread(); }

int ModalWindow::RunUncounted(GuiModalTask& task) { return task.RunOnGuiThread(); }

}  // namespace rulestest
