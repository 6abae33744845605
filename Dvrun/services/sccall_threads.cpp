// The threads "SCCALL", their hand-over and the event a task waits on during a
// synchronous external call; see sccall_threads.h.
#include "Dvrun/services/sccall_threads.h"

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/services/external_call.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tasks/scheduler_internal.h"
#include "Dvrun/tasks/task_event.h"
#include "Qvtcom/base/thread_name.h"
#include "Qvtcom/store/qvterror.h"

namespace dvrun::internal {
namespace {

constexpr std::int32_t kSyncCallThreadErrorCode = 16;
constexpr std::int32_t kSyncCallCriticalCode = 16;  // as every wait inside CRITICAL
constexpr std::string_view kTextCannotCreateSyncThread = "Cannot Create SCCALL thread";

// What a call leaves for its task. The worker writes result and error, then sets done;
// the run-time thread reads them only once done is set.
struct SyncCallOutcome {
  std::atomic<bool> done{false};
  platform::ForeignValue result;
  std::optional<StoredCallError> error;
};

// The event of a task waiting for its synchronous call. The scheduler checks it at task
// switches on the run-time thread, under its state-list lock; the first check after the
// call ended hands the result (or the error) to the task.
class SyncCCALLEvent final : public TaskEvent {
 public:
  SyncCCALLEvent(std::shared_ptr<SyncCallOutcome> outcome, SAddr result_cell)
      : outcome_(std::move(outcome)), result_cell_(result_cell) {}

  bool Check() override {
    if (!outcome_->done.load(std::memory_order_acquire)) return false;
    if (!handed_over_) {
      handed_over_ = true;
      if (outcome_->error) {
        task->stored_error = std::move(outcome_->error);
        task->error_state = 1;
      } else {
        StoreExternalResult(result_cell_, outcome_->result);
      }
    }
    return true;
  }

 private:
  std::shared_ptr<SyncCallOutcome> outcome_;
  SAddr result_cell_;
  bool handed_over_ = false;
};

// Runs on a worker: the call, then its outcome. Nothing thrown leaves.
void RunSyncCall(const ExternalCall& call, SyncCallOutcome& outcome) {
  try {
    outcome.result = MakeExternalCall(call);
  } catch (const QVTError& e) {
    const SString& text = e.ErrorText();
    outcome.error = StoredCallError{std::string(text.View()), e.ErrorClass(),
                                    e.ErrorCode(), false};
  } catch (const std::exception& e) {
    outcome.error = StoredCallError{e.what(), 0, 0, true};
  } catch (...) {
    outcome.error = StoredCallError{"", 0, 0, true};
  }
  outcome.done.store(true, std::memory_order_release);
  if (Machine().pulse != nullptr) Machine().pulse();
}

}  // namespace

void SyncCallWorkersDeleter::operator()(SyncCallWorkers* workers) const { delete workers; }

SyncCallWorkers::~SyncCallWorkers() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& t : threads) t.join();
}

void SyncCallWorkers::ReserveThread() {
  std::lock_guard<std::mutex> guard(lock_);
  if (idle_ > jobs_.size()) return;
  try {
    threads_.emplace_back([this] { Serve(); });
  } catch (const std::system_error&) {
    ThrowMacError(kTextCannotCreateSyncThread, kSyncCallThreadErrorCode);
  }
  // Counted idle now, so the next reservation does not start a second thread for it.
  ++idle_;
}

void SyncCallWorkers::Submit(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

std::size_t SyncCallWorkers::ThreadCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return threads_.size();
}

void SyncCallWorkers::Serve() {
  SetThreadName("SCCALL");
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    // A new thread was counted idle when it was reserved.
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) {
      --idle_;
      return;
    }
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    --idle_;
    lock.unlock();
    job();
    job = nullptr;  // what the job kept alive goes before the thread counts itself idle
    lock.lock();
    ++idle_;
  }
}

void StartSyncCall(ExternalCall call) {
  MachineState& m = g_machine;
  MacTask* task = m.task;
  if (task->critical_depth > 0) ThrowMacError("Wait inside CRITICAL", kSyncCallCriticalCode);
  if (!SchedulerCanSuspendTask()) {
    CommitExternalCall(call);
    StoreExternalResult(call.result_cell, MakeExternalCall(call));
    return;
  }
  SyncCallWorkers& workers = m.program->SyncCallThreads();
  workers.ReserveThread();

  // Each STRING goes over as a private copy; the cell's own reference is released here,
  // on the thread that runs script code.
  std::size_t copied = 0;
  for (platform::ForeignArg& arg : call.args) {
    if (arg.kind != platform::ForeignKind::kWordPair) continue;
    SString& original = Cell(call.string_cells[copied++]).string();
    SString copy(original.GetData(), original.Len());
    DVStrArg words = copy.Release();
    arg.value.words[0] = words.chars;
    arg.value.words[1] = words.len;
    original.Clear();
  }

  auto outcome = std::make_shared<SyncCallOutcome>();
  auto library = LibraryOfCall(call);
  CommitExternalCall(call);
  WaitOnEvent(new SyncCCALLEvent(outcome, call.result_cell));
  workers.Submit([call = std::move(call), outcome, library] { RunSyncCall(call, *outcome); });
}

}  // namespace dvrun::internal

namespace dvrun {

internal::SyncCallWorkers& ScriptProgram::SyncCallThreads() {
  if (!sync_call_workers_) sync_call_workers_.reset(new internal::SyncCallWorkers());
  return *sync_call_workers_;
}

}  // namespace dvrun
