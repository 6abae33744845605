// The code generator's expression stack: 20 value descriptors, one of which is current
// and describes the value in the accumulator. Before the right operand of a binary
// operator is compiled the generator pushes and moves to the next entry; afterwards it
// moves back. An expression that needs more pending operands than the stack holds is
// refused (syntax error, then SkipError) instead of running past the stack.
#pragma once

#include <array>
#include <cstddef>

#include "Dvclib/code/mac_object.h"
#include "Dvclib/export.h"

namespace dvclib {

class DVCLIB_API ExpressionStack {
 public:
  static constexpr std::size_t kEntries = 20;

  MacValue& Current() { return entries_[current_]; }
  // The entry after the current one: the right operand while a binary operator is built.
  // REQUIRES: the current entry is not the last.
  MacValue& Next();
  std::size_t Depth() const { return current_; }

  // Makes the next entry current (an operand was pushed); when none is left: message 1003
  // "Syntax Error : expression too complex", then SkipError.
  void Advance();
  // Makes the previous entry current. REQUIRES: Depth() > 0.
  void Retreat();
  // Back to the first entry with every entry empty; the statement driver calls this after
  // a skipped statement, since the skip leaves the stack wherever the error found it.
  void Reset();

 private:
  std::array<MacValue, kEntries> entries_{};
  std::size_t current_ = 0;
  // Entries above this one are still empty: a reset clears only those an expression used.
  std::size_t highest_used_ = 0;
};

}  // namespace dvclib
