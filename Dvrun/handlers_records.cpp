// Handlers that build and free the record instances of frame cells from the layouts the
// loader registered for the program's descriptors.
#include "Dvrun/handlers.h"
#include "Dvrun/machine_internal.h"
#include "Dvrun/record_layout.h"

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

}  // namespace dvrun::internal
