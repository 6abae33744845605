// The program runs as a task (MacMacro::Run) whose I/O call-back is a relay to the host's
// main window: the window gets the program's output, its error boxes and the end (4155).
// The relay notes the end itself and answers 0, so the run time marks the task done
// whatever the window answers; only then may the program be deleted. The started program
// lives in a process-wide slot until the host waits for it; the slot is under its own
// lock, as the host may start, ask and wait from different threads.
#include "maintenance/after_update.h"

#include <memory>
#include <mutex>
#include <optional>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/host/run_time_thread.h"
#include "Dvrun/host/task_waits.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "dvcommon/host_codes.h"
#include "maintenance/serv_state.h"

namespace qvtserv {
namespace {

class AfterUpdateRelay final : public CallMeBack {
 public:
  explicit AfterUpdateRelay(CallMeBack* window) : window_(window) {}

  // Any thread (the run-time thread for the end).
  std::intptr_t Call(int code, void* first, void* second) override {
    const std::intptr_t answer = window_ != nullptr ? window_->Call(code, first, second) : 0;
    if (code != hostcode::kTaskEnded) return answer;
    ended_.Signal();
    return 0;  // the task stays the program's: the run time marks it done
  }
  dvrun::CompletionWait& Ended() { return ended_; }

 private:
  CallMeBack* window_;
  dvrun::CompletionWait ended_;
};

struct StartedProgram {
  std::unique_ptr<AfterUpdateRelay> relay;
  std::unique_ptr<dvrun::MacMacro> program;  // deleted before the relay it calls
};

std::optional<StartedProgram>& StartedAfterUpdate() {  // guarded by SlotLock()
  static std::optional<StartedProgram> started;
  return started;
}

// Never destroyed: a host may still wait at the process's end.
std::mutex& SlotLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

}  // namespace

bool StartAfterUpdateProgram(CallMeBack* mainWindow) {
  const std::lock_guard<std::mutex> slot(SlotLock());
  if (FileExists(kAfterUpdateProgram) == 0 || StartedAfterUpdate()) return false;
  StartedProgram started;
  started.relay = std::make_unique<AfterUpdateRelay>(mainWindow);
  try {
    started.program = std::make_unique<dvrun::MacMacro>(SString(kAfterUpdateProgram), std::nullopt, nullptr);
    if (started.program->FindFunction("MacMain") == 0) return false;
    started.program->Run("MacMain", started.relay.get());
  } catch (const QVTError& error) {
    const SString& text = error.ErrorText();
    ShowErrorDialog(text.Len() > 0 ? text.GetData() : "", error.ErrorClass(), error.ErrorCode());
    return false;
  }
  StartedAfterUpdate() = std::move(started);
  return true;
}

bool AfterUpdateProgramRunning() {
  const std::lock_guard<std::mutex> slot(SlotLock());
  return StartedAfterUpdate() && !StartedAfterUpdate()->relay->Ended().Done();
}

void WaitForAfterUpdateProgram() {
  const std::lock_guard<std::mutex> slot(SlotLock());
  if (!StartedAfterUpdate()) return;
  StartedAfterUpdate()->relay->Ended().Wait();
  StartedAfterUpdate()->program.reset();
  StartedAfterUpdate().reset();
  dvrun::StopRunTimeThread();
}

}  // namespace qvtserv
