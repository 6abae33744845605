// Raw tokens. Every text the reader cuts from is its own copy (a line, a definition's
// value or the saved rest of a line), so no definition or line buffer can change under
// the cursor.
#include "Dvclib/input/token_reader.h"

#include <algorithm>

#include "Dvclib/base/compiler_messages.h"

namespace dvclib {

namespace {

bool IsTokenBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(unsigned char c) {
  return IsAsciiLetter(c) || c == '_' || c == '$' || c == '#' || c == '?' || c == '@';
}
bool IsWordChar(unsigned char c) { return IsWordStart(c) || IsAsciiDigit(c); }
bool IsOperatorChar(char c) { return std::string_view("+-*/=<>[](){},;&!:.|").find(c) != std::string_view::npos; }

}  // namespace

TokenReader::TokenReader(SourceFile* source) : preprocessor_(source), source_(source) {}

bool TokenReader::AdvanceText() {
  if (!pending_.empty()) {
    current_ = std::move(pending_.back());
    pending_.pop_back();
  } else {
    const char* line = preprocessor_.ReadLine();
    if (line == nullptr) return false;
    current_ = line;
    replacements_ = 0;
  }
  pos_ = 0;
  return true;
}

int TokenReader::Next(std::string* text) {
  text->clear();
  while (true) {
    while (pos_ < current_.size() && IsTokenBlank(current_[pos_])) ++pos_;
    if (pos_ >= current_.size()) {
      if (!AdvanceText()) {
        last_kind_ = RawKind::kOther;
        return -1;
      }
      continue;
    }
    if (!IsWordStart(static_cast<unsigned char>(current_[pos_]))) break;
    std::string_view rest = std::string_view(current_).substr(pos_);
    const std::string* value = PreCompile::FindDefine(rest);
    if (value == nullptr) break;
    std::size_t word_end = pos_;
    while (word_end < current_.size() && IsWordChar(static_cast<unsigned char>(current_[word_end]))) ++word_end;
    if (++replacements_ > kMaxReplacementsPerLine) {
      // Everything saved belongs to this line: drop it with the line.
      MacError(msg::kSyntaxError, "recursive #define " + current_.substr(pos_, word_end - pos_));
      pending_.clear();
      current_.clear();
      pos_ = 0;
      continue;
    }
    std::size_t after = word_end;
    while (after < current_.size() && IsTokenBlank(current_[after])) ++after;
    if (after < current_.size()) pending_.push_back(current_.substr(after));
    current_ = *value;
    pos_ = 0;
  }
  CutToken(text);
  return 0;
}

void TokenReader::CutToken(std::string* text) {
  const char c = current_[pos_];
  const unsigned char uc = static_cast<unsigned char>(c);
  const char next = pos_ + 1 < current_.size() ? current_[pos_ + 1] : '\0';
  std::size_t start = pos_;

  if (c == '"' || c == '\'') {
    last_kind_ = c == '"' ? RawKind::kDoubleQuoted : RawKind::kSingleQuoted;
    std::size_t close = current_.find(c, pos_ + 1);
    if (close == std::string::npos) {
      MacError(msg::kMissingQuote, c);
      // Reading goes on two characters after the opening quote, but not past the line.
      pos_ = std::min(pos_ + 2, current_.size());
      return;
    }
    text->assign(current_, pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    return;
  }
  if (IsAsciiDigit(uc) || (c == '.' && IsAsciiDigit(static_cast<unsigned char>(next)))) {
    last_kind_ = RawKind::kNumber;
    while (pos_ < current_.size() &&
           (IsAsciiDigit(static_cast<unsigned char>(current_[pos_])) || current_[pos_] == '.' || current_[pos_] == 'L')) {
      ++pos_;
    }
  } else if (IsOperatorChar(c)) {
    last_kind_ = RawKind::kOperator;
    pos_ += 1;
    bool comment = (c == '/' && (next == '/' || next == '*')) || (c == '*' && next == '/');
    if ((std::string_view("<>=!").find(c) != std::string_view::npos && next == '=') ||
        (c == '&' && next == '&') || (c == '|' && next == '|') || comment) {
      pos_ += 1;
    }
    if (comment) last_kind_ = RawKind::kWord;
  } else if (IsWordStart(uc)) {
    last_kind_ = RawKind::kWord;
    while (pos_ < current_.size() && IsWordChar(static_cast<unsigned char>(current_[pos_]))) ++pos_;
  } else {
    last_kind_ = RawKind::kOther;
    while (pos_ < current_.size() && !IsTokenBlank(current_[pos_])) ++pos_;
  }
  text->assign(current_, start, pos_ - start);
}

}  // namespace dvclib
