// The dispatch loop and the user stacks. The inner loop fetches a word at IP, moves IP
// past it and calls the handler the word indexes; it leaves when the run state is no
// longer 0, and the outer loop asks the scheduler for the task to run next. A handler's
// QVTError becomes a script exception; any other failure ends the task.
#include "Dvrun/dispatch.h"

#include <exception>
#include <optional>

#include "Dvrun/handlers.h"
#include "Dvrun/mac_error.h"
#include "Dvrun/mac_task.h"
#include "Dvrun/machine_internal.h"

namespace dvrun {

using internal::g_machine;

namespace {

// Cells of one user stack at most: MKUSRSTK takes its size from the program.
constexpr std::int32_t kMaxUserStackCells = 1 << 16;
// User stacks of one task at most; each THROW makes one, each catch removes one.
constexpr std::size_t kMaxUserStacks = 1024;

void RunInnerLoop() {
  MachineState& m = g_machine;
  const Handler* table = internal::kDispatchTable.data();
  while (m.run_state.load(std::memory_order_relaxed) == kRunStateRunning) {
    std::uint32_t word = static_cast<std::uint32_t>(internal::LoadWord(m.ip));
    m.ip += 4;
    table[word & kDispatchMask]();
  }
}

// A script exception from `error`; should that fail itself (the arena is full), the
// task ends as with a system error.
void RaiseSafely(const QVTError& error) {
  try {
    RaiseScriptError(error);
  } catch (const std::exception& e) {
    ReportSystemError(g_machine.task, e.what());
  }
}

}  // namespace

void RunDispatch() {
  for (;;) {
    std::optional<QVTError> raised;
    try {
      while (g_machine.run_state.load() < kRunStateStopped) {
        if (g_machine.scheduler == nullptr || g_machine.scheduler->SwitchTask()) return;
        RunInnerLoop();
      }
      return;
    } catch (const Break&) {
      return;
    } catch (const QVTError& error) {
      raised.emplace(error);
    } catch (const std::exception& e) {
      ReportSystemError(g_machine.task, e.what());
    } catch (...) {
      ReportSystemError(g_machine.task, nullptr);
    }
    // Raised outside the handler: the throw may run nested dispatch loops.
    if (raised) RaiseSafely(*raised);
  }
}

void PushUserStack(std::int32_t cells) {
  MacTask* task = g_machine.task;
  if (task == nullptr) ThrowMacError("No task to hold a user stack", kErrOutOfResources);
  if (cells < 1 || cells > kMaxUserStackCells || task->user_stacks.size() >= kMaxUserStacks) {
    ThrowMacError(kTextStackOverflow, kErrOutOfResources);
  }
  SAddr buffer = ArenaAlloc(static_cast<std::uint32_t>(cells) * internal::kCellSize);
  task->user_stacks.push_back(UserStack{buffer, g_machine.sp, cells});
  g_machine.sp = buffer;
  g_machine.stack_floor = buffer;
  g_machine.stack_limit = buffer + static_cast<SAddr>(cells) * internal::kCellSize;
}

void PopUserStack() {
  MacTask* task = g_machine.task;
  if (task == nullptr || task->user_stacks.empty()) ThrowMacError(kTextStackUnderflow, kErrOutOfResources);
  UserStack top = task->user_stacks.back();
  task->user_stacks.pop_back();
  ArenaFree(top.buffer);
  g_machine.sp = top.saved_sp;
  internal::SetStackRegionFor(top.saved_sp);
}

}  // namespace dvrun
