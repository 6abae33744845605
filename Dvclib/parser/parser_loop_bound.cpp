// FOR tests with a bound that does not change in the loop ("J < N - 1 - I"): the bound is
// computed once before the loop, and each round compares two frame cells, which the run
// time joins with the loop's step. The bound's cells are frame cells read by LOADINTBP
// only; no call, pointer or other task reaches them, so the instructions of the step and
// the body tell whether the loop may change them. Under the debug switch (a debugger may
// set variables) the test stays as written.
#include <algorithm>
#include <cstdint>

#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/parser/parser.h"
#include "Qvtcom/base/byte_order.h"

namespace dvclib {

using dvcommon::Opcode;
using Captured = CodeEmitter::Captured;

namespace {

bool IsOperand(const Captured& instruction) {
  return instruction.op == Opcode::kLOADINTBP || instruction.op == Opcode::kLOAD;
}

bool IsCompare(const Captured& instruction) {
  return instruction.op == Opcode::kCMPLESSINT || instruction.op == Opcode::kCMPGREATERINT ||
         instruction.op == Opcode::kCMPABSINT;
}

}  // namespace

bool Parser::MayHoistLoopBound() const {
  return Compiler().debug_switch != kFlagOn && unit_.emitter.Generating() && function_ != nullptr &&
         function_->prolog_emitted && !try_compiled_ && enter_count_site_ >= 0;
}

bool Parser::HoistLoopBound(LoopBound* bound) {
  CodeEmitter& emitter = unit_.emitter;
  const std::vector<Captured>& code = emitter.CapturedInstructions();
  // LOADINTBP V; PUSH; operand { PUSH; operand; ADDINT | SUBINT }; compare [; NOT]
  std::size_t n = code.size();
  bool shaped = emitter.CapturePlain() && n >= 7 && code[0].op == Opcode::kLOADINTBP && code[1].op == Opcode::kPUSH;
  std::size_t compare = n;
  if (shaped) {
    compare = code[n - 1].op == Opcode::kNOT ? n - 2 : n - 1;
    shaped = IsCompare(code[compare]) && IsOperand(code[2]) && (compare - 3) % 3 == 0 && compare > 3;
  }
  for (std::size_t k = 3; shaped && k < compare; k += 3) {
    shaped = code[k].op == Opcode::kPUSH && IsOperand(code[k + 1]) &&
             (code[k + 2].op == Opcode::kADDINT || code[k + 2].op == Opcode::kSUBINT);
  }
  if (!shaped) {
    emitter.KeepCapture();
    return false;
  }
  bound->left = code[0];
  bound->sum.assign(code.begin() + 2, code.begin() + static_cast<std::ptrdiff_t>(compare));
  bound->compare.assign(code.begin() + static_cast<std::ptrdiff_t>(compare), code.end());
  for (const Captured& instruction : bound->sum) {
    if (instruction.op == Opcode::kLOADINTBP) bound->cells.push_back(instruction.value);
  }
  emitter.DropCapture();
  bound->cell = ++function_->local_count;
  EmitLoopBound(*bound);
  bound->test = &NewLabel("@LOOP@FOR");
  DefineLabel(*bound->test);
  EmitCaptured(bound->left);
  emitter.Emit(Opcode::kPUSH);
  emitter.EmitImmediate(Opcode::kLOADINTBP, nullptr, bound->cell);
  for (const Captured& instruction : bound->compare) EmitCaptured(instruction);
  return true;
}

void Parser::EmitLoopBound(const LoopBound& bound) {
  for (const Captured& instruction : bound.sum) EmitCaptured(instruction);
  unit_.emitter.EmitImmediate(Opcode::kSTOREINTBP, nullptr, bound.cell);
}

bool Parser::LoopBoundUnchanged(const LoopBound& bound, std::int32_t from) const {
  const MacSegment& code = unit_.segments[Segment::kCode];
  const std::uint8_t* bytes = code.Bytes();
  auto read_by_bound = [&](std::int32_t at) {
    return std::find(bound.cells.begin(), bound.cells.end(), qvtcom::GetI32(bytes + at)) != bound.cells.end();
  };
  for (std::int32_t at = from; at < code.Length();) {
    const std::uint32_t word = qvtcom::GetU32(bytes + at);
    const std::uint32_t opcode = dvcommon::InstructionWordOpcode(word);
    const auto words = static_cast<std::int32_t>(dvcommon::InstructionWordLength(word));
    if (!dvcommon::IsValidOpcode(opcode) || words < 1 || words > dvcommon::kMaxInstructionWords) return false;
    const dvcommon::OperandForm form = dvcommon::kOpcodeTable[opcode].operands;
    // Reading a cell leaves it; any other instruction naming it (a store, its address
    // taken for a call or a command) may change it.
    if (static_cast<Opcode>(opcode) != Opcode::kLOADINTBP) {
      if (form.count >= 1 && form.first == dvcommon::OperandKind::kFrameIndex && read_by_bound(at + 4)) return false;
      if (form.count >= 2 && form.second == dvcommon::OperandKind::kFrameIndex && read_by_bound(at + 8)) return false;
    }
    at += 4 * words;
  }
  return true;
}

void Parser::EmitCaptured(const Captured& instruction) {
  if (instruction.words == 1) {
    unit_.emitter.Emit(instruction.op);
  } else {
    unit_.emitter.EmitImmediate(instruction.op, instruction.object, instruction.value);
  }
}

}  // namespace dvclib
