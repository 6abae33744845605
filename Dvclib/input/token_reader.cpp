// Raw tokens. Every text the reader cuts from is its own copy (a line, a definition's
// value or the saved rest of a line), so no definition or line buffer can change under
// the cursor.
#include "Dvclib/input/token_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "Dvclib/base/compiler_messages.h"

namespace dvclib {

namespace {

// Character classes, one table look-up each: the reader asks for every byte of a line.
enum : std::uint8_t {
  kTokenBlank = 1,      // between tokens
  kTokenWordStart = 2,  // letters and "_$#?@"
  kTokenDigit = 4,
  kTokenOperator = 8,   // "+-*/=<>[](){},;&!:.|"
};

constexpr std::array<std::uint8_t, 256> MakeTokenCharClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (char c : std::string_view(" \t\r\n")) classes[static_cast<unsigned char>(c)] |= kTokenBlank;
  for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<std::size_t>(c)] |= kTokenWordStart;
  for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<std::size_t>(c)] |= kTokenWordStart;
  for (char c : std::string_view("_$#?@")) classes[static_cast<unsigned char>(c)] |= kTokenWordStart;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] |= kTokenDigit;
  for (char c : std::string_view("+-*/=<>[](){},;&!:.|")) classes[static_cast<unsigned char>(c)] |= kTokenOperator;
  return classes;
}

constexpr std::array<std::uint8_t, 256> kTokenCharClasses = MakeTokenCharClasses();

bool InTokenClass(char c, std::uint8_t classes) {
  return (kTokenCharClasses[static_cast<unsigned char>(c)] & classes) != 0;
}
bool IsTokenBlank(char c) { return InTokenClass(c, kTokenBlank); }
bool IsAsciiDigit(unsigned char c) { return InTokenClass(static_cast<char>(c), kTokenDigit); }
bool IsWordStart(unsigned char c) { return InTokenClass(static_cast<char>(c), kTokenWordStart); }
bool IsWordChar(unsigned char c) { return InTokenClass(static_cast<char>(c), kTokenWordStart | kTokenDigit); }
bool IsOperatorChar(char c) { return InTokenClass(c, kTokenOperator); }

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

int TokenReader::Next(std::string_view* text) {
  // Empty, but pointing at bytes: the text goes on to copies that want an address.
  *text = std::string_view("", 0);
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
    std::size_t word_end = pos_ + 1;
    while (word_end < current_.size() && IsWordChar(static_cast<unsigned char>(current_[word_end]))) ++word_end;
    const std::string* value = PreCompile::FindDefinedWord(std::string_view(current_).substr(pos_, word_end - pos_));
    if (value == nullptr) {
      // A word that is no defined name is the token: cut here, the word's end is known.
      last_kind_ = RawKind::kWord;
      *text = std::string_view(current_).substr(pos_, word_end - pos_);
      pos_ = word_end;
      return 0;
    }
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

void TokenReader::CutToken(std::string_view* text) {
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
    *text = std::string_view(current_).substr(pos_ + 1, close - pos_ - 1);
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
  *text = std::string_view(current_).substr(start, pos_ - start);
}

}  // namespace dvclib
