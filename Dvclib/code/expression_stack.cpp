// The expression stack's moves, with the bound checked on every advance.
#include "Dvclib/code/expression_stack.h"

#include <cassert>

#include "Dvclib/base/compiler_messages.h"

namespace dvclib {

MacValue& ExpressionStack::Next() {
  assert(current_ + 1 < kEntries);
  return entries_[current_ + 1];
}

void ExpressionStack::Advance() {
  if (current_ + 1 >= kEntries) {
    MacError(msg::kSyntaxError, "expression too complex");
    throw SkipError{};
  }
  ++current_;
}

void ExpressionStack::Retreat() {
  assert(current_ > 0);
  --current_;
}

void ExpressionStack::Reset() {
  entries_.fill(MacValue{});
  current_ = 0;
}

}  // namespace dvclib
