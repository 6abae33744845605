// Handlers of STRING values in the accumulator, in variables and in the frame. A load
// constructs a string in a cell that is raw storage at that moment and shares the
// variable's buffer into it; a store shares the accumulator's string into the variable
// (releasing the variable's old buffer) and then releases the accumulator's string.
#include <new>

#include "Dvrun/handlers.h"
#include "Dvrun/machine_internal.h"
#include "Qvtcom/sstring.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

SString& StringAt(SAddr at) { return *std::launder(reinterpret_cast<SString*>(g_machine.arena + at)); }

void LoadFrom(const SString& variable) { Accumulator().MakeString().DirectAssign(variable); }

void StoreInto(SString& variable) {
  SString& value = Accumulator().string();
  variable = value;
  value.Clear();
}

}  // namespace

template <> void Run<Opcode::kLOADSTRINGCONST>() {
  const char* text = ArenaPtr(static_cast<SAddr>(NextOperand()));
  new (Accumulator().bytes) SString(text);
}

template <> void Run<Opcode::kMAKESTRING>() { Accumulator().MakeString(); }
template <> void Run<Opcode::kDELSTRING>() { Accumulator().string().Clear(); }
template <> void Run<Opcode::kMAKESTRINGBP>() { Cell(FrameCellAddress(NextOperand())).MakeString(); }
template <> void Run<Opcode::kDELSTRINGBP>() { Cell(FrameCellAddress(NextOperand())).string().Clear(); }

template <> void Run<Opcode::kLOADSTRING>() { LoadFrom(StringAt(static_cast<SAddr>(NextOperand()))); }
template <> void Run<Opcode::kSTORESTRING>() { StoreInto(StringAt(static_cast<SAddr>(NextOperand()))); }
template <> void Run<Opcode::kLOADSTRINGBP>() { LoadFrom(Cell(FrameCellAddress(NextOperand())).string()); }
template <> void Run<Opcode::kSTORESTRINGBP>() { StoreInto(Cell(FrameCellAddress(NextOperand())).string()); }
template <> void Run<Opcode::kLOADSTRINGREFBP>() {
  LoadFrom(StringAt(Cell(FrameCellAddress(NextOperand())).pointer));
}
template <> void Run<Opcode::kSTORESTRINGREFBP>() {
  StoreInto(StringAt(Cell(FrameCellAddress(NextOperand())).pointer));
}

}  // namespace dvrun::internal
