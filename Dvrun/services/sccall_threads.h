// The threads "SCCALL" of a program: a synchronous external call (SCCALL) runs on one of
// them while its task waits, so the program's other tasks go on. A program starts a thread
// whenever a call finds none idle and keeps it for later calls; its threads end when the
// program is unloaded, which waits for the calls still in progress. Internal to the run
// time.
//
// The hand-over, on the run-time thread: the arguments are read from the task's cells
// (each STRING as a private copy, so that the worker never shares a string buffer with
// script code), the task's registers move past the call (SP on the result cell), the task
// waits on a SyncCallEvent and a worker takes the call. The worker leaves the result or
// the error in the call's outcome and pulses the scheduler; the event, checked by the
// scheduler at a task switch, writes the result into the result cell (or stores the error
// in the task, raised there when it runs next) and lets the task go on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dvrun::internal {

struct ExternalCall;

class SyncCallWorkers {
 public:
  SyncCallWorkers() = default;
  // Lets idle threads end and waits for busy ones to finish their call.
  ~SyncCallWorkers();
  SyncCallWorkers(const SyncCallWorkers&) = delete;
  SyncCallWorkers& operator=(const SyncCallWorkers&) = delete;

  // Makes sure that a thread is idle for the next job: starts one when none is.
  // "Cannot Create SCCALL thread" (16) when it cannot be started.
  void ReserveThread();
  // Hands the job to an idle thread. REQUIRES: ReserveThread() since the last Submit.
  void Submit(std::function<void()> job);
  // Threads started so far.
  std::size_t ThreadCount();

 private:
  void Serve();

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;  // guarded by lock_
  std::vector<std::thread> threads_;        // guarded by lock_
  std::size_t idle_ = 0;                    // guarded by lock_
  bool stopping_ = false;                   // guarded by lock_
};

// SCCALL after PrepareExternalCall: hands the call to a thread of the current program and
// makes the current task wait for it. Where the task cannot be switched away (a nested run
// of the dispatch loop, or a scheduler other than the run-time thread's) the call is made
// right here, as CCALL makes it. Inside BEGCRIT .. ENDCRIT it is an error, "Wait inside
// CRITICAL" (16), raised before anything changes.
void StartSyncCall(ExternalCall call);

}  // namespace dvrun::internal
