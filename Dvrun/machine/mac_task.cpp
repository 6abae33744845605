// MacTask: its stack and start code in the script arena.
#include "Dvrun/machine/mac_task.h"

#include <cassert>
#include <cstring>

#include "Dvrun/machine/code_ranges.h"
#include "Dvrun/machine/handler_table.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/run_gate.h"
#include "Qvtdb/files/lock_owner.h"

namespace dvrun {

using dvcommon::Opcode;
using internal::kCellSize;

// The start code is four words: CALL, its entry, the word the call returns to, and BREAK. The
// entry stays 0 until Start or PointStartCode fills it in.
MacTask::MacTask(ScriptProgram* owner, std::int32_t cells)
    : program(owner), lock_owner(std::make_unique<LockOwner>()), stack_cells_(cells) {
  stack_base_ = ArenaAlloc(static_cast<std::uint32_t>(cells) * kCellSize);
  // The destructor does not run when a constructor throws, so the stack must be freed here if the
  // second allocation fails.
  try {
    start_code_ = ArenaAlloc(16);
  } catch (...) {
    ArenaFree(stack_base_);
    throw;
  }
  internal::StoreWord(start_code_, static_cast<std::int32_t>(HandlerIndexOf(Opcode::kCALL)));
  internal::StoreWord(start_code_ + 4, 0);
  internal::StoreWord(start_code_ + 8, static_cast<std::int32_t>(HandlerIndexOf(Opcode::kENDTASK)));
  internal::StoreWord(start_code_ + 12, static_cast<std::int32_t>(HandlerIndexOf(Opcode::kBREAK)));
  internal::AddCodeRange(start_code_, 16);
  ip = start_code_;
  sp = bp = stack_base_;
}

MacTask::~MacTask() {
  DropUserStacks();
  // While another thread runs, the current task is one of its own (run_gate.h).
  if (const RunGate gate(std::try_to_lock); gate.held() && Machine().task == this) SetCurrentTask(Machine(), nullptr);
  // The range goes before its memory, so that a reused arena block is never still listed as code.
  internal::RemoveCodeRange(start_code_);
  ArenaFree(start_code_);
  ArenaFree(stack_base_);
}

void MacTask::Start(SAddr entry, std::span<const StackVal> pushed) {
  // Strictly less, because SP needs a cell of its own above the pushed ones: with 3 pushed, they
  // fill cells 0 to 2 and SP is the base + 48, cell 3.
  assert(pushed.size() < static_cast<std::size_t>(stack_cells_));
  DropUserStacks();
  internal::StoreWord(start_code_ + 4, static_cast<std::int32_t>(entry));
  if (!pushed.empty()) std::memcpy(ArenaPtr(stack_base_), pushed.data(), pushed.size() * sizeof(StackVal));
  ip = start_code_;
  bp = stack_base_;
  sp = stack_base_ + static_cast<SAddr>(pushed.size()) * kCellSize;
  thrown_list = 0;
  current_line = error_line = 0;
  source_name = 0;
  error_state = 0;
  error_text.Clear();
  stored_error.reset();
  type_list.Clear();
  requested_state = kRequestNone;
}

// Changes only the two code words; the caller sets IP, SP and BP.
void MacTask::PointStartCode(SAddr entry, bool host_call) {
  internal::StoreWord(start_code_ + 4, static_cast<std::int32_t>(entry));
  Opcode end = host_call ? Opcode::kBREAK : Opcode::kENDTASK;
  internal::StoreWord(start_code_ + 8, static_cast<std::int32_t>(HandlerIndexOf(end)));
}

// Overwrites the CALL word, which neither Start nor PointStartCode writes back, so the change is
// permanent. The jump's operand at + 8 is the start code's own address.
void MacTask::MakeIdleCode() {
  internal::StoreWord(start_code_, static_cast<std::int32_t>(HandlerIndexOf(Opcode::kDUMMY)));
  internal::StoreWord(start_code_ + 4, static_cast<std::int32_t>(HandlerIndexOf(Opcode::kJUMP)));
  internal::StoreWord(start_code_ + 8, static_cast<std::int32_t>(start_code_));
  ip = start_code_;
  is_idle_ = true;
}

// No range check: i must lie in 0 to stack_cells() - 1.
StackVal& MacTask::StackCell(std::int32_t i) {
  return *reinterpret_cast<StackVal*>(ArenaPtr(stack_base_ + static_cast<SAddr>(i) * kCellSize));
}

// SP is not moved back to saved_sp, so a caller that goes on using the task must set SP itself, as
// Start does.
void MacTask::DropUserStacks() {
  while (!user_stacks.empty()) {
    ArenaFree(user_stacks.back().buffer);
    user_stacks.pop_back();
  }
  tries.clear();
}

}  // namespace dvrun
