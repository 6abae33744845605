// What the host interface, the counters and the threads "SCCALL" need of the scheduler
// beyond scheduler.h. Internal.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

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
