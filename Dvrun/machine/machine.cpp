// The process's machine state, the arena texts and exit code the run time hands to
// scripts, and loading and saving a task's registers.
#include "Dvrun/machine/machine.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Dvrun/machine/code_ranges.h"
#include "Dvrun/machine/handler_table.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "Qvtdb/tables/store_unit.h"
#include "dvcommon/script_types.h"

namespace dvrun {
namespace internal {

// Owned by the run gate's holder (run_gate.h).
MachineState g_machine;

namespace {

// Built once while the library loads (the arena exists by then: the base library is
// loaded first) and kept for the life of the process.
struct ArenaStatics {
  ArenaStatics() {
    g_machine.arena = ArenaBase();
    exit_code = ArenaAlloc(8);
    StoreWord(exit_code, static_cast<std::int32_t>(kExitHandlerIndex));
    StoreWord(exit_code + 4, static_cast<std::int32_t>(kExitHandlerIndex));
    AddCodeRange(exit_code, 8);
    for (std::int32_t code = 0; code < dvcommon::kTypeCodeCount; ++code) {
      std::string_view name = dvcommon::TypeName(static_cast<dvcommon::TypeCode>(code));
      type_names[static_cast<std::size_t>(code)] = ArenaAlloc(static_cast<std::uint32_t>(name.size() + 1));
      std::memcpy(ArenaPtr(type_names[static_cast<std::size_t>(code)]), name.data(), name.size());
    }
  }

  SAddr exit_code = 0;
  std::array<SAddr, dvcommon::kTypeCodeCount> type_names{};
};

ArenaStatics& Statics() {
  static ArenaStatics statics;
  return statics;
}

[[maybe_unused]] const bool statics_ready = (Statics(), true);

}  // namespace

void ThrowStackOverflow() { ThrowMacError(kTextStackOverflow, kErrOutOfResources); }
void ThrowStackUnderflow() { ThrowMacError(kTextStackUnderflow, kErrOutOfResources); }
void ThrowBadAddress(SAddr at) {
  char text[48];
  std::snprintf(text, sizeof text, "Invalid address %u", static_cast<unsigned>(at));
  ThrowMacError(text, kErrOutOfResources);
}
void ThrowBadFrameIndex() { ThrowMacError("Frame cell outside the task stack", kErrOutOfResources); }

bool FindStackRegion(SAddr cell, SAddr* floor, SAddr* limit) {
  const MachineState& m = g_machine;
  std::int64_t end = std::int64_t{cell} + kCellSize;
  if (cell >= m.frame_floor && end <= m.frame_limit) {
    *floor = m.frame_floor;
    *limit = m.frame_limit;
    return true;
  }
  if (m.task == nullptr) return false;
  for (const UserStack& u : m.task->user_stacks) {
    SAddr stack_end = u.buffer + static_cast<SAddr>(u.cells) * kCellSize;
    if (cell >= u.buffer && end <= stack_end) {
      *floor = u.buffer;
      *limit = stack_end;
      return true;
    }
  }
  return false;
}

void SetStackRegionFor(SAddr sp) {
  MachineState& m = g_machine;
  if (FindStackRegion(sp, &m.stack_floor, &m.stack_limit)) return;
  // An empty region: every later move of SP refuses until SP is set to a sound place.
  m.stack_floor = ~SAddr{0};
  m.stack_limit = 0;
  ThrowMacError("Stack pointer outside the task's stacks", kErrOutOfResources);
}

}  // namespace internal

using internal::g_machine;

TaskScheduler::~TaskScheduler() = default;

MachineState& Machine() { return g_machine; }

void RequestSwitch() {
  g_machine.run_state.store(kRunStateSwitchRequested);
  if (g_machine.pulse != nullptr) g_machine.pulse();
}

void NotifyDebugger(int code, void* argument) {
  if (CallMeBack* debugger = g_machine.debugger.load(std::memory_order_acquire)) debugger->Call(code, argument, nullptr);
}

SAddr TypeNameText(std::int32_t type_code) {
  if (!dvcommon::IsValidTypeCode(type_code)) type_code = 0;
  return internal::Statics().type_names[static_cast<std::size_t>(type_code)];
}

SAddr ExitCode() { return internal::Statics().exit_code; }

void LoadTask(MacTask* task) {
  MachineState& m = g_machine;
  // The return cache starts empty for each task (run_gate.h says why).
  m.code_low = 0;
  m.code_word_span = 0;
  SetCurrentTask(m, task);
  m.program = task->program;
  m.ip = task->ip;
  m.sp = task->sp;
  m.bp = task->bp;
  m.frame_floor = task->stack_base();
  m.frame_limit = task->stack_end();
  // The thread serves the store of the host whose call the task runs, if any.
  qvtdb::StoreUnit::ServeOnThisThread(task->store_unit);
  try {
    internal::SetStackRegionFor(m.sp);
  } catch (const QVTMacError&) {
    // A saved SP outside every stack: the region is empty, so the first instruction that
    // moves SP refuses.
  }
}

void SaveTask() {
  MachineState& m = g_machine;
  if (m.task == nullptr) return;
  m.task->ip = m.ip;
  m.task->sp = m.sp;
  m.task->bp = m.bp;
}

}  // namespace dvrun
