// Conditions of "#ifdef" and its kin. Grammar, evaluated left to right with both sides of
// every operator evaluated:
//   or-expression  -> and-expression { "||" and-expression }
//   and-expression -> [ "!" ] primary { "&&" [ "!" ] primary }
//   primary        -> "(" or-expression ")" | operand
// An operand is true when it names a definition. A condition is cut into at most 100
// tokens; a longer one is reported as a syntax error of the directive and is false, which
// also bounds the nesting depth of the evaluator.
#include <string>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/input/precompile.h"
#include "Dvclib/input/precompile_internal.h"

namespace dvclib::precompile_internal {

namespace {

constexpr std::size_t kMaxConditionTokens = 100;

enum class CondTokenKind { kOperand, kNot, kAnd, kOr, kOpen, kClose };

struct CondToken {
  CondTokenKind kind;
  std::string text;
};

bool IsConditionSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '=';
}

bool IsConditionSpecial(char c) {
  return c == '"' || c == '!' || c == '&' || c == '|' || c == '(' || c == ')';
}

// False when the condition has more tokens than the evaluator takes.
bool TokenizeCondition(std::string_view text, std::vector<CondToken>* tokens) {
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (IsConditionSeparator(c)) {
      ++i;
      continue;
    }
    if (tokens->size() == kMaxConditionTokens) return false;
    if (c == '"') {
      std::size_t close = text.find('"', i + 1);
      std::size_t end = close == std::string_view::npos ? text.size() : close;
      tokens->push_back({CondTokenKind::kOperand, std::string(text.substr(i + 1, end - i - 1))});
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else if (c == '!') {
      tokens->push_back({CondTokenKind::kNot, "!"});
      ++i;
    } else if (c == '&' || c == '|') {
      // The operator takes the character after it, whatever it is.
      tokens->push_back({c == '&' ? CondTokenKind::kAnd : CondTokenKind::kOr, c == '&' ? "&&" : "||"});
      i += 2;
    } else if (c == '(' || c == ')') {
      tokens->push_back({c == '(' ? CondTokenKind::kOpen : CondTokenKind::kClose, std::string(1, c)});
      ++i;
    } else {
      std::size_t end = i;
      while (end < text.size() && !IsConditionSeparator(text[end]) && !IsConditionSpecial(text[end])) ++end;
      tokens->push_back({CondTokenKind::kOperand, std::string(text.substr(i, end - i))});
      i = end;
    }
  }
  return true;
}

// Thrown inside the evaluator after a 1105: the condition is false.
struct ConditionAbandoned {};

class ConditionParser {
 public:
  explicit ConditionParser(const std::vector<CondToken>& tokens) : tokens_(tokens) {}

  bool Parse() {
    try {
      return OrExpression();
    } catch (const ConditionAbandoned&) {
      return false;
    }
  }

 private:
  const CondToken* Peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
  bool PeekIs(CondTokenKind kind) const { return Peek() != nullptr && Peek()->kind == kind; }

  [[noreturn]] void Abandon(const std::string& after) {
    MacError(msg::kMetaWithoutIdent, after);
    throw ConditionAbandoned{};
  }

  // An operand right after a complete primary inside a chain is reported once; the rest
  // of the condition is then ignored.
  void CheckStrayOperand(bool in_chain) {
    if (in_chain && PeekIs(CondTokenKind::kOperand)) {
      MacError(msg::kMetaOperatorUnknown, Peek()->text);
      pos_ = tokens_.size();
    }
  }

  bool OrExpression() {
    bool value = AndExpression();
    while (PeekIs(CondTokenKind::kOr)) {
      ++pos_;
      if (Peek() == nullptr) Abandon("||");
      bool right = AndExpression();
      value = value || right;
      CheckStrayOperand(true);
    }
    return value;
  }

  bool AndExpression() {
    bool value = NegatablePrimary("");
    bool in_chain = false;
    while (PeekIs(CondTokenKind::kAnd)) {
      ++pos_;
      in_chain = true;
      bool right = NegatablePrimary("&&");
      value = value && right;
    }
    CheckStrayOperand(in_chain);
    return value;
  }

  bool NegatablePrimary(const std::string& after) {
    if (PeekIs(CondTokenKind::kNot)) {
      ++pos_;
      return !Primary("!");
    }
    return Primary(after);
  }

  bool Primary(const std::string& after) {
    const CondToken* token = Peek();
    if (token == nullptr || (token->kind != CondTokenKind::kOperand && token->kind != CondTokenKind::kOpen)) {
      Abandon(after.empty() && token != nullptr ? token->text : after);
    }
    ++pos_;
    if (token->kind == CondTokenKind::kOperand) return PreCompile::FindDefine(token->text) != nullptr;
    if (Peek() == nullptr) Abandon("(");
    bool value = OrExpression();
    if (!PeekIs(CondTokenKind::kClose)) Abandon("(");
    ++pos_;
    return value;
  }

  const std::vector<CondToken>& tokens_;
  std::size_t pos_ = 0;
};

}  // namespace

bool EvaluateCondition(std::string_view condition) {
  std::vector<CondToken> tokens;
  if (!TokenizeCondition(condition, &tokens)) {
    MacError(msg::kMetaSyntax);
    return false;
  }
  return ConditionParser(tokens).Parse();
}

}  // namespace dvclib::precompile_internal
