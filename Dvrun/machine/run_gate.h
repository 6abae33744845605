// The machine's one gate. The registers, the current task and program and the rest of
// MachineState belong to the thread that holds the run gate; every entry that runs script
// code holds it for the whole run: the run-time thread while it runs its tasks, and a run
// of one task to its end (RunTaskToEnd). A host's call-back that calls a script on the
// run-time thread runs nested inside that thread's run, so the gate is recursive.
//
// A debugger that reads the registers while the run-time thread is stopped inside its
// call-back reads them on behalf of the holder, which waits for it; the fields that
// other threads store (the run state, the debugger, the switch-off count) are atomic.
// A host thread that deletes a task or a program does not wait for the gate (the
// run-time thread may hold it for as long as other tasks live, and may be waiting for
// that very host): it only tries. Taken, no run is in progress and the machine's fields
// are its to clear; held elsewhere, a run is in progress, whose holder has loaded a task
// of its own since and drops the rest when it loads the next one.
#pragma once

#include <mutex>

namespace dvrun {

class RunGate {
 public:
  RunGate();
  // Takes the gate only if no other thread holds it; held() tells.
  explicit RunGate(std::try_to_lock_t);
  ~RunGate();
  RunGate(const RunGate&) = delete;
  RunGate& operator=(const RunGate&) = delete;

  bool held() const { return held_.owns_lock(); }

 private:
  std::unique_lock<std::recursive_mutex> held_;
};

}  // namespace dvrun
