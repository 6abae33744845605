// Probes for records locked by the process under test: a child program of the test binary
// that tries the lock of a head record on its own file objects, and one that holds such a
// lock until told to let go; a lock-wait user interface that gives up at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/base/callmeback.h"
#include "platform/processes/process.h"

namespace rulestest {

// True when another process finds the head record of that number locked. The probe
// uses the installation folder and this process's data and form folders; on a table
// server's installation it reads the server's files directly.
bool LockedForOthers(const std::string& folder, const std::string& number);

// Holds the lock of a head record in a child process from the constructor on.
class LockHolder {
 public:
  LockHolder(const std::string& folder, const std::string& number);
  ~LockHolder();  // lets go and waits for the child

 private:
  std::optional<platform::ChildProcess> child_;
};

// Lock-wait dialogs that give up at once (as a user who cancels the wait), and a base
// window that runs them.
class GiveUpMaskUi : public MaskUi {
 public:
  GiveUpMaskUi();
  ~GiveUpMaskUi() override;
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget* parent, const std::string& message,
                                                 int abortAllowed, QVTFile* table) override;
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError&) override {}
  int dialogs = 0;

 private:
  MaskUi* previous_;
};

class ModalWindow : public CallMeBack, public DialogHostWindow {
 public:
  intptr_t Call(int code, void* first, void* second) override;
  qvtwin::MessageTarget* BeginDialog() override { return nullptr; }
  void EndDialog() override {}
  int RunModal(GuiModalTask& task) override;
  int RunUncounted(GuiModalTask& task) override;
  void EndFatally() override {}
};

}  // namespace rulestest
