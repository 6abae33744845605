// The token reader: cuts raw tokens out of the lines that the preprocessor delivers and
// replaces defined names by their values on the way (a value that begins with a defined
// name is replaced again; the rest of the line follows the value). Owns the preprocessor
// built over the source.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Dvclib/export.h"
#include "Dvclib/input/precompile.h"

namespace dvclib {

class SourceFile;

enum class RawKind : int {
  kOther = 0,         // no token can start with its first character
  kDoubleQuoted = 1,  // "text", without its quotes
  kSingleQuoted = 2,  // 'text', without its quotes
  kNumber = 3,        // digits, "." and "L"
  kWord = 4,          // letters, digits and "_$#?@"; also "//", "/*" and "*/"
  kOperator = 5,
};

class DVCLIB_API TokenReader {
 public:
  // Replacements of defined names allowed while one source line is read; more means a
  // definition that expands into itself.
  static constexpr int kMaxReplacementsPerLine = 4096;

  explicit TokenReader(SourceFile* source);
  TokenReader(const TokenReader&) = delete;
  TokenReader& operator=(const TokenReader&) = delete;

  // The next raw token into *text: 0, or -1 at the end of the source. An unclosed quote
  // is reported (1001) and gives an empty text. The text views the reader's current
  // text and stays valid until the next call.
  int Next(std::string_view* text);
  RawKind LastKind() const { return last_kind_; }

  PreCompile& Preprocessor() { return preprocessor_; }
  SourceFile* Source() const { return source_; }

 private:
  // Makes the next text current (a saved rest or a new line); false at the end.
  bool AdvanceText();
  void CutToken(std::string_view* text);

  PreCompile preprocessor_;
  SourceFile* source_;
  RawKind last_kind_ = RawKind::kOther;
  std::string current_;  // the text tokens are cut from: a line, a value or a saved rest
  std::size_t pos_ = 0;
  std::vector<std::string> pending_;  // rests of lines whose names were replaced; newest last
  int replacements_ = 0;              // since the current source line was read
};

}  // namespace dvclib
