// What the host interface, the counters and the threads "SCCALL" need of the scheduler
// beyond scheduler.h. Internal.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "Dvrun/machine/mac_task.h"

namespace dvrun {
class MacTask;
class CompletionWait;
namespace internal {

// Serialises the start of host calls into tasks (ExecAt).
std::mutex& SyncCallLock();
// Runs `work` under the switch lock once `task` is not the running task; the task is not
// chosen to run while the caller waits for that.
void HoldAndRun(MacTask* task, const std::function<void()>& work);
MacTask* IdleTask();
// Terminate's first steps: false when the task has a completion object already or is not
// queued; otherwise the task ends at its next switch and signals `wait`.
bool TerminateTask(MacTask* task, CompletionWait* wait);
// True when the current task can wait and be switched away: the run-time thread's
// scheduler runs it, outside any nested run of the dispatch loop.
bool SchedulerCanSuspendTask();

// Sets what the task asks of its next switch, unless it is asked to end: a host's
// Terminate may come between any two instructions, and a wait, wake or yield that comes
// after it must not undo it, or the host would wait for an end that never comes.
inline void RequestUnlessEnding(MacTask* task, std::int32_t request) {
  std::int32_t current = task->requested_state.load();
  while (current != kRequestEnd && !task->requested_state.compare_exchange_weak(current, request)) {
  }
}

// Code of the run-time error "Wait inside CRITICAL": a wait between BEGCRIT and ENDCRIT.
constexpr std::int32_t kWaitInCriticalCode = 16;

// The state-list lock: the ready and waiting lists, pending events and counter waits.
std::mutex& StateListLock();
// Cancels the task's wait and puts it first in the ready list; the running task just stays
// ready. REQUIRES: the state-list lock.
void WakeLocked(MacTask* task);
// Moves a ready task into the waiting list; other tasks stay where they are.
// REQUIRES: the state-list lock.
void ReadyToWaitingLocked(MacTask* task);

}  // namespace internal
}  // namespace dvrun
