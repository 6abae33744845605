// The single-task scheduler and the synchronous run of one task.
#include "Dvrun/tasks/task_runner.h"

#include "Dvrun/machine/dispatch.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/run_gate.h"

namespace dvrun {

bool SingleTaskScheduler::SwitchTask() {
  MachineState& m = Machine();
  if (task_->requested_state == kRequestEnd) {
    m.run_state.store(kRunStateStopped);
    return true;
  }
  // A current task is not loaded again, because its live registers are newer than the ones last
  // saved in it.
  if (m.task != task_) LoadTask(task_);
  m.run_state.store(kRunStateRunning);
  return false;
}

void RunTaskToEnd(MacTask& task) {
  const RunGate gate;
  MachineState& m = Machine();
  TaskScheduler* previous = m.scheduler;
  SingleTaskScheduler scheduler(&task);
  m.scheduler = &scheduler;
  LoadTask(&task);
  m.run_state.store(kRunStateRunning);
  RunDispatch();
  SaveTask();
  // The machine must not keep the address of `scheduler`, which lives in this stack frame and is
  // gone after the return.
  m.scheduler = previous;
  m.run_state.store(kRunStateStopped);
}

}  // namespace dvrun
