// Runs one task on the calling thread until it ends: the scheduler for tests, benchmarks
// and tools that need no second task. It owns the machine while it runs.
#pragma once

#include "Dvrun/export.h"
#include "Dvrun/machine/machine.h"

namespace dvrun {

class MacTask;

class DVRUN_API SingleTaskScheduler : public TaskScheduler {
 public:
  explicit SingleTaskScheduler(MacTask* task) : task_(task) {}
  // Nothing to run once the task asked to end; otherwise the task (loaded when it is not
  // current) runs on.
  bool SwitchTask() override;

 private:
  MacTask* task_;
};

// Loads the task and runs the dispatch loop until the task ends (its entry returned, it
// ended itself, or an error ended it). The registers stay as the task left them, and are
// saved into it.
DVRUN_API void RunTaskToEnd(MacTask& task);

}  // namespace dvrun
