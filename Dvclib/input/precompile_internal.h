// Shared by the preprocessor's files: the condition stack and the condition evaluator.
#pragma once

#include <string_view>
#include <vector>

namespace dvclib::precompile_internal {

// Directive values, also the opener remembered in a condition-stack word; the bottom word
// pushed by a preprocessor has none.
enum Directive : int {
  kBottom = 0,
  kDefine = 1,
  kUndef = 2,
  kIfdef = 4,
  kEndif = 8,
  kElse = 16,
  kIfndef = 32,
  kElseif = 64,
  kElseifnot = 128,
  kInclude = 256,
  kError = 512,
  kCompile = 1024,
};

// State of a conditional section: lines taken; skipped with a later branch still open;
// skipped with no later branch taken.
enum class SectionState { kTrue, kFalse, kDead };

struct ConditionWord {
  Directive opener;
  SectionState state;
};

// The process-wide condition stack.
std::vector<ConditionWord>& ConditionStack();

// Value of a condition over the define table: operands are defined names, combined with
// "!", "&&", "||" and parentheses. Reports 1105 and 1107 as the grammar demands.
bool EvaluateCondition(std::string_view condition);

bool IsDefineWordChar(unsigned char c);

}  // namespace dvclib::precompile_internal
