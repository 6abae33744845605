// The machine's one gate. The registers, the current task and program and the rest of
// MachineState belong to the thread that holds the run gate; every entry that runs script
// code holds it for the whole run: the run-time thread while it runs its tasks, and a run
// of one task to its end (RunTaskToEnd). A host's call-back that calls a script on the
// run-time thread runs nested inside that thread's run, so the gate is recursive.
//
// A debugger that reads the registers while the run-time thread is stopped inside its
// call-back reads them on behalf of the holder, which waits for it; the fields that
// other threads store (the run state, the debugger, the switch-off count) are atomic.
#pragma once

#include <mutex>

namespace dvrun {

class RunGate {
 public:
  RunGate();
  ~RunGate();
  RunGate(const RunGate&) = delete;
  RunGate& operator=(const RunGate&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> held_;
};

}  // namespace dvrun
