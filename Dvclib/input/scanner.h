// The scanner: classifies each raw token of the token reader as keyword, type name,
// operator, literal or identifier, with one token of look-back. The parser reads the
// classification through the accessors after each Next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Dvclib/export.h"
#include "Dvclib/input/keyword_table.h"
#include "Dvclib/input/token_reader.h"

namespace dvclib {

// Tells type names (built-in, RECORD and TYPEDEF names of the program) from other words.
class DVCLIB_API TypeNameSet {
 public:
  virtual ~TypeNameSet();
  virtual bool IsTypeName(std::string_view name) const = 0;
};

enum class TokenCategory : std::int32_t {
  kInvalid = 0,
  kKeyword = 1,   // a keyword or a type name (class 2)
  kOperator = 2,  // an operator or a literal
  kIdentifier = 3,
};

class DVCLIB_API Scanner {
 public:
  Scanner(TokenReader& reader, const TypeNameSet& type_names);

  // The next token: 0, or 1 at the end of the source. A token no class takes is the fatal
  // message 1002 "Invalid Token".
  int Next();
  // The current token is delivered once more by the next Next.
  void KeepToken();
  // Classifies the current text as a raw token of `kind`.
  void Classify(RawKind kind);

  TokenCategory Category() const { return category_; }
  tok::Code Code() const { return code_; }
  std::int32_t Level() const { return level_; }
  KeywordClass Class() const { return keyword_class_; }
  std::int32_t KeywordToken() const { return keyword_token_; }
  std::int32_t Instruction() const { return instruction_; }
  std::string_view Signature() const { return signature_; }
  const KeywordRow* Keyword() const { return keyword_; }
  const OperatorRow* Operator() const { return operator_; }
  // The current token's text: valid until the next Next (a kept token's until the one
  // after).
  std::string_view Text() const { return text_; }
  // For the expression parser, which turns "-" and "+" into unary signs.
  void SetCode(tok::Code code, std::int32_t level) {
    code_ = code;
    level_ = level;
  }

 private:
  void ClassifyNumber();

  TokenReader& reader_;
  const TypeNameSet& type_names_;
  const KeywordRow* keyword_ = nullptr;
  const OperatorRow* operator_ = nullptr;
  TokenCategory category_ = TokenCategory::kInvalid;
  tok::Code code_ = tok::kNone;
  std::int32_t level_ = 0;
  KeywordClass keyword_class_ = KeywordClass::kDeclaration;
  std::int32_t keyword_token_ = 0;
  std::int32_t instruction_ = kNoInstruction;
  std::string_view signature_;
  std::string_view text_;   // views the reader's text or saved_text_
  std::string saved_text_;  // a kept token's text
  bool look_back_ = false;
};

}  // namespace dvclib
