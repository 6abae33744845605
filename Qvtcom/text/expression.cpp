// Recursive descent over the token stream; each level is left-associative:
//   expression -> term { ("+" | "-") term }
//   term       -> [sign] factor { ("*" | "/") [sign] factor }
//   factor     -> number | operator-token expression ")"
// Any operator token opens a parenthesised factor, not only "(" (so "2*/3)" is 2*3).
// An error unwinds to get_exp by a private exception and becomes its code.
#include "Qvtcom/text/expression.h"

#include "Qvtcom/base/c_numbers.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

// Longest number token; a longer one is an error rather than cut or overrun.
constexpr size_t kMaxNumberLength = 79;
// Deepest nesting of parenthesised factors; deeper input is reported, not recursed into.
constexpr int kMaxNesting = 256;

enum class TokenKind { kNone = 0, kOperator = 1, kNumber = 3 };

struct EvalError {
  int code;
};

using qvtcom::IsCSpace;
bool IsOperatorChar(char c) { return c != '\0' && std::strchr("+-*/()", c) != nullptr; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The value of the decimal text at the start of a number token, as the C library's
// conversion reads it ("1.2.3" is 1.2, "." is 0), without regard to the locale. A token
// ends at "+" and "-", so its exponent has no sign and only overflow is out of range.
double NumberValue(std::string_view token) {
  double value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  return ec == std::errc() ? value : 0.0;
}

class Evaluator {
 public:
  explicit Evaluator(const char* text) : pos_(text) {}

  double Evaluate() {
    Next();
    if (kind_ == TokenKind::kNone) throw EvalError{kExpressionEmptyOrLetter};
    return Expression();
  }

 private:
  void Next() {
    while (IsCSpace(*pos_)) ++pos_;
    const char* start = pos_;
    if (IsOperatorChar(*pos_)) {
      ++pos_;
      kind_ = TokenKind::kOperator;
    } else if (IsAsciiLetter(*pos_)) {
      throw EvalError{kExpressionEmptyOrLetter};
    } else if (qvtcom::IsCDigit(*pos_) || *pos_ == '.') {
      while (*pos_ != '\0' && *pos_ != ' ' && *pos_ != '\r' && !IsOperatorChar(*pos_)) ++pos_;
      if (static_cast<size_t>(pos_ - start) > kMaxNumberLength) {
        throw EvalError{kExpressionMissingOperand};
      }
      kind_ = TokenKind::kNumber;
    } else {
      kind_ = TokenKind::kNone;
    }
    token_ = std::string_view(start, static_cast<size_t>(pos_ - start));
  }

  bool IsOperator(char op) const {
    return kind_ == TokenKind::kOperator && token_[0] == op;
  }

  double Expression() {
    double value = Term();
    while (IsOperator('+') || IsOperator('-')) {
      const bool add = IsOperator('+');
      Next();
      const double rhs = Term();
      value = add ? value + rhs : value - rhs;
    }
    return value;
  }

  double Term() {
    double value = SignedFactor();
    while (IsOperator('*') || IsOperator('/')) {
      const bool multiply = IsOperator('*');
      Next();
      const double rhs = SignedFactor();
      if (multiply) {
        value *= rhs;
      } else if (rhs == 0.0) {
        throw EvalError{kExpressionDivisionByZero};
      } else {
        value /= rhs;
      }
    }
    return value;
  }

  double SignedFactor() {
    bool negate = false;
    if (IsOperator('+') || IsOperator('-')) {
      negate = IsOperator('-');
      Next();
    }
    const double value = Factor();
    return negate ? -value : value;
  }

  double Factor() {
    if (kind_ == TokenKind::kNumber) {
      const double value = NumberValue(token_);
      Next();
      return value;
    }
    if (kind_ != TokenKind::kOperator) throw EvalError{kExpressionMissingOperand};
    if (++depth_ > kMaxNesting) throw EvalError{kExpressionMissingParenthesis};
    Next();
    const double value = Expression();
    if (!IsOperator(')')) throw EvalError{kExpressionMissingParenthesis};
    --depth_;
    Next();
    return value;
  }

  const char* pos_;
  TokenKind kind_ = TokenKind::kNone;
  std::string_view token_;
  int depth_ = 0;
};

}  // namespace

int get_exp(const char* expression, double* result) {
  if (result == nullptr) return kExpressionEmptyOrLetter;
  *result = 0;
  if (expression == nullptr) return kExpressionEmptyOrLetter;
  try {
    *result = Evaluator(expression).Evaluate();
    return kExpressionOk;
  } catch (const EvalError& error) {
    return error.code;
  }
}

extern "C" int GetExpression(double* result, DVStrArg expression) {
  const SString text = SString::Adopt(expression);
  return get_exp(text.GetData(), result);
}
