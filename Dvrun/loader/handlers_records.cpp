// Handlers that build and free the record instances of frame cells from the layouts the
// loader registered for the program's descriptors.
#include "Dvrun/loader/record_layout.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/machine_internal.h"

namespace dvrun::internal {

using dvcommon::Opcode;

template <> void Run<Opcode::kMAKERECORDBP>() {
  SAddr descriptor = static_cast<SAddr>(NextOperand());
  SAddr cell = FrameCellAddress(NextOperand());
  Cell(cell).pointer = NewRecordAt(descriptor);
}

template <> void Run<Opcode::kDELRECORDBP>() {
  SAddr descriptor = static_cast<SAddr>(NextOperand());
  SAddr cell = FrameCellAddress(NextOperand());
  SAddr instance = Cell(cell).pointer;
  Cell(cell).pointer = 0;
  DeleteRecordAt(instance, descriptor);
}

// Records and arrays of the accumulator need no work: their storage lives in variables.
template <> void Run<Opcode::kMAKERECORD>() {}
template <> void Run<Opcode::kMAKEARRAY>() {}
template <> void Run<Opcode::kDELRECORD>() {}
template <> void Run<Opcode::kDELARRAY>() {}

// A bare ARRAY local holds no storage of its own until the script assigns a reference.
template <> void Run<Opcode::kMAKEARRAYBP>() { Cell(FrameCellAddress(NextOperand())).pointer = 0; }
template <> void Run<Opcode::kDELARRAYBP>() { Cell(FrameCellAddress(NextOperand())).pointer = 0; }

}  // namespace dvrun::internal
