// Handlers of task control, markers, the operand stack, frames and transfers, and the
// exit and invalid-opcode entries of the dispatch table.
//
// Frame of a script function (cells of 16 bytes, BP at the saved frame pointer):
//   below BP - 32   the arguments (the first lowest), below them the result cell
//   BP - 32         return address: the address of the CALL's operand word
//   BP - 16         the function's clean-up entry (ENTER's first operand)
//   BP              the caller's BP
//   BP + 16 ..      the locals, then the accumulator
#include <cstdint>

#include "Dvrun/machine/code_ranges.h"
#include "Dvrun/machine/dispatch.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "dvcommon/debug_codes.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {


void EndTask() {
  g_machine.task->requested_state = kRequestEnd;
  RequestSwitch();
}

void* AsArgument(std::int64_t value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

// SP returns to the task's own stack (LEAVE, CLEARSTACK).
void UseTaskStack() {
  g_machine.stack_floor = g_machine.frame_floor;
  g_machine.stack_limit = g_machine.frame_limit;
}

}  // namespace

void ExitHandler() { throw Break(); }

void InvalidOpcodeHandler() { ThrowMacError(kTextInvalidOpcode, kErrInvalidOpcode); }

// -- task control and markers

template <> void Run<Opcode::kBREAK>() { EndTask(); }
template <> void Run<Opcode::kENDTASK>() { EndTask(); }
template <> void Run<Opcode::kEXIT>() { EndTask(); }

template <> void Run<Opcode::kNOP>() { NotifyDebugger(dvdebug::kNoteNop, nullptr); }

template <> void Run<Opcode::kLINENUMBER>() {
  std::int32_t line = NextOperand();
  g_machine.task->current_line = line;
  NotifyDebugger(dvdebug::kNoteLine, AsArgument(line));
}

template <> void Run<Opcode::kSOURCENAME>() {
  SAddr text = static_cast<SAddr>(NextOperand());
  g_machine.task->source_name = text;
  NotifyDebugger(dvdebug::kNoteSourceName, ArenaPtr(text));
}

// -- the operand stack

template <> void Run<Opcode::kCLEARSTACK>() {
  g_machine.sp = g_machine.task->stack_base();
  UseTaskStack();
}

template <> void Run<Opcode::kPUSH>() { PushCell(); }
template <> void Run<Opcode::kPOP>() { PopCell(); }
template <> void Run<Opcode::kPUSHN>() { MoveStack(NextOperand()); }
template <> void Run<Opcode::kPOPN>() { MoveStack(-std::int64_t{NextOperand()}); }

// -- frames and transfers

template <> void Run<Opcode::kCALL>() {
  SAddr return_address = g_machine.ip;  // the operand word; RETURN continues 4 bytes on
  SAddr target = static_cast<SAddr>(NextOperand());
  Accumulator().pointer = return_address;
  PushCell();
  g_machine.ip = target;
}

template <> void Run<Opcode::kENTER>() {
  SAddr cleanup = static_cast<SAddr>(NextOperand());
  std::int32_t locals = NextOperand();
  Accumulator().pointer = cleanup;
  PushCell();
  Accumulator().pointer = g_machine.bp;
  g_machine.bp = g_machine.sp;
  MoveStack(std::int64_t{locals} + 1);
}

template <> void Run<Opcode::kLEAVE>() {
  SAddr frame = FrameCellAddress(0);
  SAddr cleanup_cell = FrameCellAddress(-1);
  g_machine.bp = Cell(frame).pointer;
  g_machine.sp = cleanup_cell;
  UseTaskStack();
}

// The return address lies in the stack, where a script's stray store can reach it: it is
// checked to lead into code before anything runs there.
template <> void Run<Opcode::kRETURN>() {
  std::int32_t cells = NextOperand();
  PopCell();
  g_machine.ip = CheckedCodeTarget(Accumulator().pointer + 4);
  MoveStack(-std::int64_t{cells});
}

template <> void Run<Opcode::kJUMP>() { g_machine.ip = static_cast<SAddr>(NextOperand()); }

template <> void Run<Opcode::kJUMPIND>() { g_machine.ip = CheckedCodeTarget(Accumulator().pointer); }

template <> void Run<Opcode::kJUMPIFZERO>() {
  SAddr target = static_cast<SAddr>(NextOperand());
  if (Accumulator().integer == 0) g_machine.ip = target;
}

template <> void Run<Opcode::kJUMPIFNOTZERO>() {
  SAddr target = static_cast<SAddr>(NextOperand());
  if (Accumulator().integer != 0) g_machine.ip = target;
}

}  // namespace dvrun::internal
