// Classification of raw tokens. A word is a keyword when the keyword table has it, else
// an operator ("MOD", "XOR"), else a type name, else an identifier; so RECORD is always
// the keyword. Numbers: a "." makes a REAL, an "L" a LONGINT, and a value above
// 2147483647 a LONGINT too.
#include "Dvclib/input/scanner.h"

#include <charconv>

#include "Dvclib/base/compiler_messages.h"

namespace dvclib {

TypeNameSet::~TypeNameSet() = default;

Scanner::Scanner(TokenReader& reader, const TypeNameSet& type_names)
    : reader_(reader), type_names_(type_names) {}

int Scanner::Next() {
  if (look_back_) {
    look_back_ = false;
    text_ = saved_text_;
    Classify(reader_.LastKind());
    return 0;
  }
  if (reader_.Next(&text_) != 0) {
    keyword_ = nullptr;
    operator_ = nullptr;
    category_ = TokenCategory::kInvalid;
    code_ = tok::kNone;
    return 1;
  }
  Classify(reader_.LastKind());
  return 0;
}

void Scanner::KeepToken() {
  saved_text_.assign(text_);
  look_back_ = true;
}

void Scanner::ClassifyNumber() {
  category_ = TokenCategory::kOperator;
  level_ = 1;
  if (text_.find('.') != std::string_view::npos) {
    code_ = tok::kRealLiteral;
  } else if (text_.find('L') != std::string_view::npos) {
    code_ = tok::kLongIntLiteral;
  } else {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    (void)end;
    // Digits beyond the 64-bit range are a LONGINT too; the code generator reports them.
    code_ = ec != std::errc() || value > 2147483647 ? tok::kLongIntLiteral : tok::kIntLiteral;
  }
}

void Scanner::Classify(RawKind kind) {
  keyword_ = nullptr;
  operator_ = nullptr;
  category_ = TokenCategory::kInvalid;
  code_ = tok::kNone;
  level_ = 0;
  instruction_ = kNoInstruction;
  signature_ = {};
  keyword_token_ = 0;
  switch (kind) {
    case RawKind::kNumber:
      ClassifyNumber();
      break;
    case RawKind::kWord:
      // Names are kept to their first 63 characters where they are declared; a use
      // is cut the same way, so it finds them.
      if (text_.size() > kMaxNameLength) text_ = text_.substr(0, kMaxNameLength);
      if ((keyword_ = FindKeyword(text_)) != nullptr) {
        category_ = TokenCategory::kKeyword;
        keyword_class_ = keyword_->keyword_class;
        keyword_token_ = keyword_->token;
        instruction_ = keyword_->instruction;
        signature_ = keyword_->signature;
      } else if ((operator_ = FindOperator(text_)) != nullptr) {
        category_ = TokenCategory::kOperator;
        code_ = operator_->code;
        level_ = operator_->level;
      } else if (type_names_.IsTypeName(text_)) {
        category_ = TokenCategory::kKeyword;
        keyword_class_ = KeywordClass::kTypeName;
      } else {
        category_ = TokenCategory::kIdentifier;
        code_ = tok::kIdentifier;
        level_ = 2;
      }
      break;
    case RawKind::kOperator:
      if ((operator_ = FindOperator(text_)) != nullptr) {
        category_ = TokenCategory::kOperator;
        code_ = operator_->code;
        level_ = operator_->level;
      }
      break;
    case RawKind::kDoubleQuoted:
      category_ = TokenCategory::kOperator;
      code_ = tok::kStringLiteral;
      level_ = 1;
      break;
    case RawKind::kSingleQuoted:
      category_ = TokenCategory::kOperator;
      code_ = tok::kCharLiteral;
      level_ = 1;
      break;
    case RawKind::kOther:
      break;
  }
  if (category_ == TokenCategory::kInvalid) MacError(msg::kInvalidToken, text_);
}

}  // namespace dvclib
