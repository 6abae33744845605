// Handlers of logic, immediates and addresses, and 32-bit arithmetic and comparison.
// Binary operators take the left operand from the pushed cell and the right one from the
// accumulator, write the result into the pushed cell and lower SP onto it.
// INT arithmetic wraps as 32-bit two's complement, also for the most negative value
// divided by -1 (which would trap on the machine).
#include <cstdint>
#include <limits>

#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine_internal.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Left operand in the pushed cell, right one in the accumulator; the result replaces the
// left one, which becomes the accumulator.
template <typename Op>
void Binary(Op op) {
  std::int32_t right = Accumulator().integer;
  PopCell();
  StackVal& left = Accumulator();
  left.integer = op(left.integer, right);
}

std::int32_t Divide(std::int32_t left, std::int32_t right) {
  if (right == 0) ThrowMacError(kTextDivideByZero, kErrDivideByZero);
  if (right == -1) return Wrap(-std::int64_t{left});
  return left / right;
}

std::int32_t Remainder(std::int32_t left, std::int32_t right) {
  if (right == 0) ThrowMacError(kTextDivideByZero, kErrDivideByZero);
  if (right == -1) return 0;
  return left % right;
}

}  // namespace

// -- logic

template <> void Run<Opcode::kNOT>() { Accumulator().integer = Accumulator().integer == 0 ? 1 : 0; }
template <> void Run<Opcode::kAND>() { Binary([](std::int32_t l, std::int32_t r) { return l & r; }); }
template <> void Run<Opcode::kOR>() { Binary([](std::int32_t l, std::int32_t r) { return l | r; }); }
template <> void Run<Opcode::kXOR>() { Binary([](std::int32_t l, std::int32_t r) { return l ^ r; }); }
template <> void Run<Opcode::kLOGAND>() {
  Binary([](std::int32_t l, std::int32_t r) { return (l != 0 && r != 0) ? 1 : 0; });
}
template <> void Run<Opcode::kLOGOR>() {
  Binary([](std::int32_t l, std::int32_t r) { return (l != 0 || r != 0) ? 1 : 0; });
}

// -- immediates and addresses

template <> void Run<Opcode::kLOAD>() { Accumulator().integer = NextOperand(); }
template <> void Run<Opcode::kADDOFF>() {
  std::int32_t offset = NextOperand();
  Accumulator().integer = Wrap(std::int64_t{Accumulator().integer} + offset);
}
template <> void Run<Opcode::kLOADADR>() { Accumulator().pointer = static_cast<SAddr>(NextOperand()); }
template <> void Run<Opcode::kLOADADRBP>() { Accumulator().pointer = FrameCellAddress(NextOperand()); }
template <> void Run<Opcode::kDREF>() { Accumulator().integer = ReadData<std::int32_t>(Accumulator().pointer); }

template <> void Run<Opcode::kCHECKBOUND>() {
  // One unsigned compare: a negative index is a very large one.
  const auto bound = static_cast<std::uint32_t>(NextOperand());
  if (static_cast<std::uint32_t>(Accumulator().integer) > bound) ThrowMacError(kTextIndexRange, kErrIndexRange);
}

// The largest i from n down to 1 with table[i] = v; entry 0 is the default and never
// compared.
template <> void Run<Opcode::kSEARCHTBL>() {
  SAddr table = static_cast<SAddr>(NextOperand());
  std::int32_t count = Accumulator().integer;
  PopCell();
  std::int32_t value = Accumulator().integer;
  std::int32_t found = 0;
  for (std::int32_t i = count; i >= 1; --i) {
    if (ReadData<std::int32_t>(CheckedElement(table, i, 4)) == value) {
      found = i;
      break;
    }
  }
  Accumulator().integer = found;
}

// -- INT arithmetic and comparison

template <> void Run<Opcode::kADDINT>() {
  Binary([](std::int32_t l, std::int32_t r) { return Wrap(std::int64_t{l} + r); });
}
template <> void Run<Opcode::kSUBINT>() {
  Binary([](std::int32_t l, std::int32_t r) { return Wrap(std::int64_t{l} - r); });
}
template <> void Run<Opcode::kMULINT>() {
  Binary([](std::int32_t l, std::int32_t r) { return Wrap(std::int64_t{l} * r); });
}
template <> void Run<Opcode::kDIVINT>() { Binary(&Divide); }
template <> void Run<Opcode::kMODINT>() { Binary(&Remainder); }
template <> void Run<Opcode::kINVERTINT>() { Accumulator().integer = Wrap(-std::int64_t{Accumulator().integer}); }
template <> void Run<Opcode::kCMPABSINT>() {
  Binary([](std::int32_t l, std::int32_t r) { return l == r ? 1 : 0; });
}
template <> void Run<Opcode::kCMPLESSINT>() {
  Binary([](std::int32_t l, std::int32_t r) { return l < r ? 1 : 0; });
}
template <> void Run<Opcode::kCMPGREATERINT>() {
  Binary([](std::int32_t l, std::int32_t r) { return l > r ? 1 : 0; });
}

}  // namespace dvrun::internal
