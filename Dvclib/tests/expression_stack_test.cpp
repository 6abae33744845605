// The expression stack refuses a twenty-first pending operand instead of running past its
// end, and a reset after the skipped statement makes it usable again.
#include <gtest/gtest.h>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/code/expression_stack.h"
#include "Dvclib/tests/compiler_fixture.h"

namespace dvclib {
namespace {

using ExpressionStackTest = testing::CompilerTest;

TEST_F(ExpressionStackTest, TwentyFirstEntryIsRefused) {
  ExpressionStack stack;
  stack.Current().SetInt(1);
  for (int i = 1; i < 20; ++i) {
    stack.Next().SetInt(i + 1);
    stack.Advance();
  }
  EXPECT_EQ(stack.Depth(), 19u);
  EXPECT_EQ(stack.Current().GetInt(), 20);
  EXPECT_THROW(stack.Advance(), SkipError);
  EXPECT_EQ(stack.Depth(), 19u);
  EXPECT_EQ(Errors(), "error M1003: Syntax Error : expression too complex\r\n");

  stack.Reset();
  EXPECT_EQ(stack.Depth(), 0u);
  EXPECT_EQ(stack.Current().type, TypeCode::kUnknown);
  stack.Advance();
  stack.Retreat();
  EXPECT_EQ(stack.Depth(), 0u);
}

}  // namespace
}  // namespace dvclib
