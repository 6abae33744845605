// Handlers of logic, addresses and INT and WORD values: immediates and addresses, the
// five addressing forms of loads and stores, and 32-bit arithmetic and comparison.
// Binary operators take the left operand from the pushed cell and the right one from the
// accumulator, write the result into the pushed cell and lower SP onto it.
// INT arithmetic wraps as 32-bit two's complement, also for the most negative value
// divided by -1 (which would trap on the machine).
#include <cstdint>
#include <limits>

#include "Dvrun/handlers.h"
#include "Dvrun/mac_error.h"
#include "Dvrun/machine_internal.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// -- the five forms of a 32-bit load and store (INT and WORD move the same bits)

void LoadDirect() { Accumulator().integer = LoadWord(static_cast<SAddr>(NextOperand())); }
void LoadIndexed() {
  SAddr array = static_cast<SAddr>(NextOperand());
  std::int32_t index = Pushed().integer;
  PopCell();
  Accumulator().integer = LoadWord(array + static_cast<SAddr>(index) * 4);
}
void LoadIndirect() {
  SAddr at = Pushed().pointer;
  PopCell();
  Accumulator().integer = LoadWord(at);
}
void LoadFrame() { Accumulator().integer = Cell(FrameCellAddress(NextOperand())).integer; }
void LoadFrameReference() { Accumulator().integer = LoadWord(Cell(FrameCellAddress(NextOperand())).pointer); }

void StoreDirect() { StoreWord(static_cast<SAddr>(NextOperand()), Accumulator().integer); }
void StoreIndexed() {
  SAddr array = static_cast<SAddr>(NextOperand());
  StoreWord(array + static_cast<SAddr>(Pushed().integer) * 4, Accumulator().integer);
  PopCell();
}
void StoreIndirect() {
  StoreWord(Pushed().pointer, Accumulator().integer);
  PopCell();
}
void StoreFrame() { Cell(FrameCellAddress(NextOperand())).integer = Accumulator().integer; }
void StoreFrameReference() { StoreWord(Cell(FrameCellAddress(NextOperand())).pointer, Accumulator().integer); }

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

// -- loads and stores

template <> void Run<Opcode::kLOADINT>() { LoadDirect(); }
template <> void Run<Opcode::kLOADINTIDX>() { LoadIndexed(); }
template <> void Run<Opcode::kLOADINTIND>() { LoadIndirect(); }
template <> void Run<Opcode::kLOADINTBP>() { LoadFrame(); }
template <> void Run<Opcode::kLOADINTREFBP>() { LoadFrameReference(); }
template <> void Run<Opcode::kLOADWORD>() { LoadDirect(); }
template <> void Run<Opcode::kLOADWORDIDX>() { LoadIndexed(); }
template <> void Run<Opcode::kLOADWORDIND>() { LoadIndirect(); }
template <> void Run<Opcode::kLOADWORDBP>() { LoadFrame(); }
template <> void Run<Opcode::kLOADWORDREFBP>() { LoadFrameReference(); }

template <> void Run<Opcode::kSTOREINT>() { StoreDirect(); }
template <> void Run<Opcode::kSTOREINTIDX>() { StoreIndexed(); }
template <> void Run<Opcode::kSTOREINTIND>() { StoreIndirect(); }
template <> void Run<Opcode::kSTOREINTBP>() { StoreFrame(); }
template <> void Run<Opcode::kSTOREINTREFBP>() { StoreFrameReference(); }
template <> void Run<Opcode::kSTOREWORD>() { StoreDirect(); }
template <> void Run<Opcode::kSTOREWORDIDX>() { StoreIndexed(); }
template <> void Run<Opcode::kSTOREWORDIND>() { StoreIndirect(); }
template <> void Run<Opcode::kSTOREWORDBP>() { StoreFrame(); }
template <> void Run<Opcode::kSTOREWORDREFBP>() { StoreFrameReference(); }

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
