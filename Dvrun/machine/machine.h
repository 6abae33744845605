// The interpreter's machine as hosts, tests and the other parts of the run time see it:
// one set of registers per process (IP, SP and BP are script-arena offsets), the run
// state, the current task and program, the registered debugger and the scheduler the
// dispatch loop asks for the next task. The machine belongs to the thread that holds the
// run gate (run_gate.h), which every run of script code takes: the run-time thread, or a
// task run to its end. Other threads read the registers only while the holder is stopped
// inside a debugger call-back, and store the run state atomically.
#pragma once

#include <atomic>
#include <cstdint>

#include "Dvrun/export.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/script_arena.h"

namespace dvrun {

class MacTask;
class ScriptProgram;

enum RunState : std::int32_t {
  kRunStateRunning = 0,          // the dispatch loop keeps going
  kRunStateSwitchRequested = 1,  // leave the inner loop after this instruction
  kRunStateStopped = 2,          // nothing to run
};

// Chooses the task that runs next. The dispatch loop asks it whenever the run state
// leaves 0 and after every script error.
class DVRUN_API TaskScheduler {
 public:
  virtual ~TaskScheduler();
  // Saves the outgoing task, loads the next one (registers, current task and program,
  // run state 0). True when there is nothing left to run.
  virtual bool SwitchTask() = 0;
};

struct MachineState {
  SAddr ip = 0;  // next code word; while a handler runs, its first operand word
  SAddr sp = 0;  // the top cell, the accumulator
  SAddr bp = 0;  // the current frame's base cell, or the stack base outside any function
  // The cells SP may point at: the current task's stack or the user stack that SP is in.
  // SP stays in [stack_floor, stack_limit - 16].
  SAddr stack_floor = 0;
  SAddr stack_limit = 0;
  // The current task's own stack, where every frame lies.
  SAddr frame_floor = 0;
  SAddr frame_limit = 0;
  char* arena = nullptr;  // ArenaBase(), kept here so that handlers reach it directly
  // The code range that the last checked return went to (a word at a lies in it when
  // a - code_low < code_word_span); returns into it need no lookup. Empty at first.
  SAddr code_low = 0;
  std::uint32_t code_word_span = 0;
  MacTask* task = nullptr;
  ScriptProgram* program = nullptr;
  std::atomic<std::int32_t> run_state{kRunStateStopped};
  // Registered and cleared by the debugger's thread while the run-time thread reads it.
  std::atomic<CallMeBack*> debugger{nullptr};
  std::atomic<std::int32_t> switch_off{0};  // above 0: no task switches
  // Nested runs of the dispatch loop (a throw's unwinding) in progress on the run-time
  // thread: only the end of the task leaves them.
  std::int32_t nested_runs = 0;
  // Throws being unwound by a nested dispatch loop, on the run-time thread.
  std::int32_t unwind_nesting = 0;
  // The built-in random generator's state (srand/rand of scripts).
  std::uint32_t random_state = 1;
  // The step trap: the code word patched for a single step (0: none) and the handler
  // index it held before.
  SAddr step_trap_at = 0;
  std::uint32_t step_trap_saved = 0;
  // Wakes the idle task after a switch request; set by the scheduler.
  void (*pulse)() = nullptr;
  TaskScheduler* scheduler = nullptr;
};

// The current task is written by the thread that holds the machine (the run gate) and read
// by host threads that make a task runnable, which hold neither: writes and those reads go
// through these two, the machine's own reads stay plain.
inline void SetCurrentTask(MachineState& m, MacTask* task) {
  std::atomic_ref<MacTask*>(m.task).store(task, std::memory_order_release);
}
inline MacTask* CurrentTaskFromOutside(MachineState& m) {
  return std::atomic_ref<MacTask*>(m.task).load(std::memory_order_acquire);
}

// The process's machine.
DVRUN_API MachineState& Machine();

// Asks for a task switch after the current instruction (run state 1). The real scheduler
// also pulses its event; until it exists nothing else is needed.
DVRUN_API void RequestSwitch();

// Calls the registered debugger, when there is one, with `code` and `argument`.
DVRUN_API void NotifyDebugger(int code, void* argument);

// Arena texts that the run time hands to scripts: the type names of thrown-value lists
// ("UNKNOWN" .. "DBFIELD"; codes outside 0-10 give "UNKNOWN").
DVRUN_API SAddr TypeNameText(std::int32_t type_code);

// Two exit-handler words in the arena. A return to ExitCode() + 4 (or a jump to either
// word) ends the running nested dispatch loop with the Break signal.
DVRUN_API SAddr ExitCode();

// Makes `task` the current task and loads its saved registers and stack bounds.
DVRUN_API void LoadTask(MacTask* task);
// Saves the registers into the current task.
DVRUN_API void SaveTask();

}  // namespace dvrun
