// The preprocessor: stands between the sources and the token reader. Delivers the source
// line by line with comments removed and leading blanks skipped, carries out the
// directive lines ("#define", "#undef", "#ifdef", "#ifndef", "#elseif", "#elseifnot",
// "#else", "#endif", "#include", "#error", "#compile") and keeps the table of defined
// names, which the token reader uses to replace names by their values.
//
// The define table and the condition stack are process-wide: every PreCompile and
// PreCompileString shares them, and destroying a PreCompile empties both. One
// preprocessor runs at a time in a process.
#pragma once

#include <string>
#include <string_view>

#include "Dvclib/export.h"

namespace dvclib {

class SourceFile;

class DVCLIB_API PreCompile {
 public:
  // A preprocessor reading from `source` (may be null: only PreCompileString is used);
  // pushes a true bottom word on the condition stack.
  explicit PreCompile(SourceFile* source);
  // Empties the whole define table and condition stack. Frees no source: included
  // sources still open go with ClearSourceFiles, which starts at the current one.
  ~PreCompile();
  PreCompile(const PreCompile&) = delete;
  PreCompile& operator=(const PreCompile&) = delete;

  // The next line to compile, without comments and leading blanks, or null at the end of
  // the outermost source. Valid until the next call.
  const char* ReadLine();

  // Defines a name (one trailing line feed of the value is dropped); a name that is
  // already defined gives the warning "Redefined" and is defined once more.
  static void AddDefine(std::string_view name, std::string_view value);
  // The value of the leading word of `text` (after blanks: letters, digits and "_$#?@"),
  // or null when it is not defined.
  static const std::string* FindDefine(std::string_view text);
  // The value of `word`, a whole word as FindDefine cuts one, or null.
  static const std::string* FindDefinedWord(std::string_view word);
  // Removes a definition; warning "undef undefined" when there is none.
  static void Undefine(std::string_view name);

  // Evaluates a condition as "#ifdef" does; "#not <condition>" negates.
  bool IsDefined(std::string_view condition);

  // Runs the text through this preprocessor (directives, comments and conditional
  // sections take effect) and replaces each defined word of letters and "_$#?@" by its
  // value, once. Lines of the result end with "\r\n".
  std::string PreCompileString(std::string_view text);

  // The source lines are read from: an included source while it lasts.
  SourceFile* Head() const { return head_; }

 private:
  void CarryOutDirective(std::string_view line);
  void IncludeFile(std::string_view argument);
  // Removes comments from `line` in place; false when nothing is left to look at.
  void StripComments(std::string& line);

  SourceFile* head_;
  SourceFile* outermost_;
  bool in_block_comment_ = false;
  std::string line_;
};

// PreCompileString with a temporary preprocessor that has no source; empties the define
// table and the condition stack when done.
DVCLIB_API std::string PreCompileString(std::string_view text);

// The definitions every compile starts with: "_DURVO", "_DEBUG" under Compiler().debug_switch, the
// host's word when given, then the "#define" lines of the predefinitions text.
DVCLIB_API void MakePredefinitions(PreCompile& preprocessor, const char* host_word);

}  // namespace dvclib
