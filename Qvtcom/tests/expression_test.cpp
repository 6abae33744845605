// The expression evaluator: values and precedence, every error code, the number-token
// limit, deep nesting, and the script export that adopts its string.
#include "Qvtcom/text/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(GetExp, Values) {
  struct Case {
    const char* text;
    double expected;
  };
  // Text left over after a complete expression is no error: "1 2" and "1 $" both give 1. Equal
  // operators group from the left, so 64/4/2 is 16/2 = 8 and not 64/2 = 32.
  const Case cases[] = {
      {"2+3*4", 14},     {"(2+3)*4", 20},   {"2 - -3", 5},       {"-4/2", -2},
      {"10/4", 2.5},     {"1 2", 1},        {"1-2-3", -4},       {"64/4/2", 8},
      {"+7", 7},         {"2*-3", -6},      {"2*+3", 6},         {"-(2+3)*2", -10},
      {"2*(3+4)", 14},   {".5+.25", 0.75},  {"1.5e3", 1500},     {"1.2.3", 1.2},
      {".", 0},          {"\t 3 \r\n", 3},  {"((((1))))", 1},    {"1 $", 1},
      {"2*/3)", 6},      {"0.1*3", 0.1 * 3}, {"1e-4", -3},  // "-" ends the number "1e"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects -99, so a call that reports success without storing a value fails here.
    double result = -99;
    EXPECT_EQ(get_exp(c.text, &result), kExpressionOk);
    EXPECT_DOUBLE_EQ(result, c.expected);
  }
}

TEST(GetExp, Errors) {
  struct Case {
    const char* text;
    int code;
  };
  // A letter decides the code even behind an operator: "1+a" reports the letter, while "2+$"
  // reports the missing operand. A lone "$" counts as empty.
  const Case cases[] = {
      {"1/0", kExpressionDivisionByZero},
      {"1/(2-2)", kExpressionDivisionByZero},
      {"(1+2", kExpressionMissingParenthesis},
      {"2*(3", kExpressionMissingParenthesis},
      {"2*", kExpressionMissingOperand},
      {"2+", kExpressionMissingOperand},
      {"2+$", kExpressionMissingOperand},
      {"a+1", kExpressionEmptyOrLetter},
      {"1+a", kExpressionEmptyOrLetter},
      {"", kExpressionEmptyOrLetter},
      {"   ", kExpressionEmptyOrLetter},
      {"$", kExpressionEmptyOrLetter},
      {nullptr, kExpressionEmptyOrLetter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    double result = -99;
    EXPECT_EQ(get_exp(c.text, &result), c.code);
    // A failing call must replace the -99 by 0, so that no caller goes on with a leftover value.
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(get_exp("1", nullptr), kExpressionEmptyOrLetter);
}

TEST(GetExp, OverflowingNumbersAreInfinite) {
  double result = 0;
  // 1e999 is beyond the range of a double and becomes infinity, which doubling keeps; overflow has
  // no error code of its own.
  EXPECT_EQ(get_exp("1e999*2", &result), kExpressionOk);
  EXPECT_TRUE(std::isinf(result));
}

// Fault guarded: a number token went into an 80-byte buffer without a length check.
TEST(GetExp, NumberTokenOfEightyCharactersIsAnError) {
  const std::string longest = "1." + std::string(77, '0');  // 79 characters
  double result = 0;
  EXPECT_EQ(get_exp(longest.c_str(), &result), kExpressionOk);
  EXPECT_EQ(result, 1);
  // The eightieth character would leave no room for the terminating zero in 80 bytes.
  const std::string too_long = longest + "0";
  EXPECT_EQ(get_exp(too_long.c_str(), &result), kExpressionMissingOperand);
  // The limit holds for a right-hand operand too, not just for the first token.
  EXPECT_EQ(get_exp(("2+" + std::string(10000, '7')).c_str(), &result), kExpressionMissingOperand);
}

TEST(GetExp, DeepNestingIsReportedNotRecursedInto) {
  double result = 0;
  const std::string nested = std::string(256, '(') + "7" + std::string(256, ')');
  EXPECT_EQ(get_exp(nested.c_str(), &result), kExpressionOk);
  EXPECT_EQ(result, 7);
  const std::string deeper = "(" + nested + ")";
  // These parentheses do balance: at level 257 the code stands for nesting that is too deep.
  EXPECT_EQ(get_exp(deeper.c_str(), &result), kExpressionMissingParenthesis);
  // Signs count as nesting as well; one unbounded recursion per sign could exhaust the stack.
  EXPECT_EQ(get_exp(std::string(1000000, '-').c_str(), &result), kExpressionMissingParenthesis);
}

TEST(GetExpression, EvaluatesAndReleasesTheAdoptedString) {
  SString text("(2+3)*4");
  const SString kept = text;  // the caller's own reference must survive the call
  double result = 0;
  EXPECT_EQ(GetExpression(&result, text.Release()), kExpressionOk);
  EXPECT_EQ(result, 20);
  // Release leaves the variable empty, so the adopted string has one owner fewer to drop it, and
  // only the reference in kept remains afterwards.
  EXPECT_TRUE(text.Empty());
  EXPECT_TRUE(kept == SString("(2+3)*4"));

  EXPECT_EQ(GetExpression(&result, SString("1/0").Release()), kExpressionDivisionByZero);
  EXPECT_EQ(GetExpression(&result, SString().Release()), kExpressionEmptyOrLetter);
}

}  // namespace
