// The expression stack's moves, with the bound checked on every advance.
#include "Dvclib/code/expression_stack.h"

#include <algorithm>
#include <cassert>

#include "Dvclib/base/compiler_messages.h"

namespace dvclib {

// Moves the current position through a fixed array of entries and remembers the highest one handed
// out, so that Reset clears just that range; an entry obtained here counts as used although it is
// not yet current.
MacValue& ExpressionStack::Next() {
  assert(current_ + 1 < kEntries);
  highest_used_ = std::max(highest_used_, current_ + 1);
  return entries_[current_ + 1];
}

void ExpressionStack::Advance() {
  // From index 19, the last of 20, the move is refused with current_ unchanged.
  if (current_ + 1 >= kEntries) {
    MacError(msg::kSyntaxError, "expression too complex");
    throw SkipError{};
  }
  ++current_;
  highest_used_ = std::max(highest_used_, current_);
}

void ExpressionStack::Retreat() {
  assert(current_ > 0);
  --current_;
}

void ExpressionStack::Reset() {
  for (std::size_t i = 0; i <= highest_used_; ++i) entries_[i].Clear();
  current_ = 0;
  highest_used_ = 0;
}

}  // namespace dvclib
