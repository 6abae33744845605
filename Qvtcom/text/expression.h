// The arithmetic expression evaluator: decimal numbers, + - * /, unary signs and
// parentheses, evaluated into a double (the calculator dialog and scripts use it).
// Thread-safe: each evaluation keeps its own state.
#pragma once

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"

// Results of get_exp and GetExpression.
enum ExpressionResult : int {
  kExpressionOk = 0,
  kExpressionMissingParenthesis = 1,  // also for nesting deeper than the evaluator allows
  kExpressionDivisionByZero = 2,
  kExpressionMissingOperand = 3,      // also for a number of 80 characters or more
  kExpressionEmptyOrLetter = 4,
};

// Evaluates expression into *result: 0 and the value, or an error code with *result 0.
// Text after a complete expression is not examined ("1 2" gives 1).
QVTCOM_API int get_exp(const char* expression, double* result);

// get_exp for scripts: adopts and releases the string argument.
extern "C" QVTCOM_API int GetExpression(double* result, DVStrArg expression);
