// The cells of a built-in function or procedure (the stack convention of the instruction
// set): a function with n arguments finds, from the bottom up, its reserved result cell,
// the n arguments in parameter order and a free accumulator; it lowers SP onto the result
// cell. A procedure has no result cell and lowers SP by n cells. SP is moved (and checked)
// first; the argument cells stay readable above it.
// Internal to the run time.
#pragma once

#include <cstdint>

#include "Dvrun/machine/machine_internal.h"

namespace dvrun::internal {

class BuiltinCall {
 public:
  // A function (with_result) or a procedure of `arguments` arguments.
  explicit BuiltinCall(std::int32_t arguments, bool with_result = true)
      : first_argument_(g_machine.sp - static_cast<SAddr>(arguments) * kCellSize) {
    MoveStack(-std::int64_t{arguments} - (with_result ? 1 : 0));
  }

  StackVal& result() { return Cell(first_argument_ - kCellSize); }
  // Argument i, counted from 1.
  StackVal& arg(std::int32_t i) { return Cell(first_argument_ + static_cast<SAddr>(i - 1) * kCellSize); }

 private:
  SAddr first_argument_;
};

}  // namespace dvrun::internal
