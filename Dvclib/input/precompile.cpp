// The preprocessor's line reading and directives. Each line goes through: the include
// chain (an ended include is freed and its enclosing source read on), leading blanks,
// block and line comments (delimiters inside double-quoted texts do not count), then
// either a directive, which is carried out, or a line delivered while the top condition
// word is true.
#include "Dvclib/input/precompile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/input/precompile_internal.h"
#include "Qvtcom/base/library_startup.h"
#include "platform/base/text_or_empty.h"

namespace dvclib {

using precompile_internal::ConditionStack;
using precompile_internal::ConditionWord;
using precompile_internal::Directive;
using precompile_internal::SectionState;

namespace {

// Deeper nesting than any real program needs: a file that includes itself ends here.
constexpr int kMaxIncludeDepth = 64;

// Ordered by name, bytewise; a name defined twice is kept twice and the older wins.
// Found by a view of the word: the scanner asks for every word it reads.
std::multimap<std::string, std::string, std::less<>>& DefineTable() {
  // Created on first use and not freed, so it stays usable while static objects are destroyed at
  // exit. All PreCompile objects share this one table.
  static auto* table = new std::multimap<std::string, std::string, std::less<>>();
  return *table;
}

// How many defined names begin with each byte and have each length (longer ones
// counted as the longest): most words meet a zero here and need no search of the table.
struct DefineShapes {
  static constexpr std::size_t kLongest = 64;
  std::array<std::uint32_t, 256> first_bytes{};
  std::array<std::uint32_t, kLongest + 1> lengths{};

  // Row 64 collects the lengths from 64 up: a name of 100 characters is counted there, and a word
  // of 70 is looked up there.
  static std::size_t LengthRow(std::size_t length) { return std::min(length, kLongest); }
  void Count(std::string_view name, int change) {
    if (name.empty()) return;  // never asked for: a word has at least one byte
    // A change of -1 becomes the largest uint32_t, and adding it wraps round to one less: 3 turns
    // into 2. This needs each removal to match an earlier count.
    first_bytes[static_cast<unsigned char>(name.front())] += static_cast<std::uint32_t>(change);
    lengths[LengthRow(name.size())] += static_cast<std::uint32_t>(change);
  }
  // False is certain, true is just a hint. With "CAT" and "HOUSE" defined, "COUNT" passes, since a
  // name begins with 'C' and a name has 5 letters; the table then has to decide. The word must not
  // be empty, because front() is read.
  bool MayBeDefined(std::string_view word) const {
    return first_bytes[static_cast<unsigned char>(word.front())] != 0 && lengths[LengthRow(word.size())] != 0;
  }
};

// Has to change together with DefineTable. A name missing from these counts could be in the table
// and still not be found.
DefineShapes& DefinedShapes() {
  static auto* shapes = new DefineShapes();
  return *shapes;
}

struct DirectiveRow {
  std::string_view word;
  Directive value;
  // When true, CarryOutDirective reports a directive without an argument and drops it, so the code
  // behind it can read the first character of the argument.
  bool needs_argument;
};

// Searched from end to end by whole words, so the order of the rows does not matter.
constexpr DirectiveRow kDirectives[] = {
    {"#define", precompile_internal::kDefine, true},   {"#undef", precompile_internal::kUndef, true},
    {"#ifndef", precompile_internal::kIfndef, true},   {"#ifdef", precompile_internal::kIfdef, true},
    {"#else", precompile_internal::kElse, false},      {"#elseif", precompile_internal::kElseif, true},
    {"#elseifnot", precompile_internal::kElseifnot, true}, {"#endif", precompile_internal::kEndif, false},
    {"#include", precompile_internal::kInclude, true}, {"#error", precompile_internal::kError, false},
    {"#compile", precompile_internal::kCompile, false},
};

bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Line ends are blanks in front of a line, but they do not separate words.
bool IsWordBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipLineBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsLineBlank(text[i])) ++i;
  return text.substr(i);
}

// Splits off the first word (up to a blank); `rest` gets what follows after blanks.
std::string_view FirstWord(std::string_view text, std::string_view* rest) {
  std::size_t end = 0;
  while (end < text.size() && !IsWordBlank(text[end])) ++end;
  // "#define MAX 10" splits into "#define" and "MAX 10", and splitting that rest again gives "MAX"
  // and "10". Both results are views into the text, so the text has to outlive them.
  if (rest != nullptr) {
    std::size_t next = end;
    while (next < text.size() && IsWordBlank(text[next])) ++next;
    *rest = text.substr(next);
  }
  return text.substr(0, end);
}

// "#else" is left out on purpose of the callers' checks: after it, a further "#else" or "#elseif"
// is reported. "#endif" accepts it through a test of its own.
bool OpensSection(Directive d) {
  return d == precompile_internal::kIfdef || d == precompile_internal::kIfndef ||
         d == precompile_internal::kElseif || d == precompile_internal::kElseifnot;
}

// "#not <condition>" negates the condition after the first blank.
bool EvaluateWithNot(std::string_view argument) {
  if (argument.starts_with("#not") && argument.size() > 4) {
    // In "#not ABC" the blank is at 4, so the condition is "ABC" from 5 on. A bare "#not" fails
    // the length test above and is evaluated like any other condition.
    std::size_t blank = argument.find_first_of(" \t");
    std::string_view condition = blank == std::string_view::npos ? std::string_view() : argument.substr(blank + 1);
    return !precompile_internal::EvaluateCondition(condition);
  }
  return precompile_internal::EvaluateCondition(argument);
}

}  // namespace

namespace precompile_internal {

// Shared by all PreCompile objects. The bottom entry is pushed by the constructor and not popped
// by "#endif", so the stack is empty only when no constructor has run since it was last cleared.
std::vector<ConditionWord>& ConditionStack() {
  static auto* stack = new std::vector<ConditionWord>();
  return *stack;
}

bool IsDefineWordChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || c == '?' || c == '@';
}

}  // namespace precompile_internal

// head_ is the source being read and outermost_ the one whose end finishes the reading; includes
// are chained in front of it. The outermost source is not deleted here, so it stays with the
// caller. The bottom entry is true, so lines outside any section are delivered.
PreCompile::PreCompile(SourceFile* source) : head_(source), outermost_(source) {
  ConditionStack().push_back({precompile_internal::kBottom, SectionState::kTrue});
}

// Empties the shared tables, not just this object's part. Pointers returned by FindDefine or
// FindDefinedWord are invalid afterwards.
PreCompile::~PreCompile() {
  DefineTable().clear();
  DefinedShapes() = DefineShapes{};
  ConditionStack().clear();
}

void PreCompile::AddDefine(std::string_view name, std::string_view value) {
  if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
  // After the message the new value is stored as well, so a name defined twice takes two calls of
  // Undefine to disappear.
  if (FindDefine(name) != nullptr) MacError(msg::kRedefined, name);
  DefineTable().emplace(std::string(name), std::string(value));
  DefinedShapes().Count(name, 1);
}

// Takes the first word out of a longer text: "  MAX+1" looks up "MAX". A text that starts with
// another sign gives an empty word and so null.
const std::string* PreCompile::FindDefine(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsLineBlank(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && precompile_internal::IsDefineWordChar(static_cast<unsigned char>(text[end]))) ++end;
  return FindDefinedWord(text.substr(start, end - start));
}

const std::string* PreCompile::FindDefinedWord(std::string_view word) {
  // The test for an empty word has to come first, since MayBeDefined reads the first byte. The
  // table is searched last, as the dearest step.
  if (word.empty() || DefineTable().empty() || !DefinedShapes().MayBeDefined(word)) return nullptr;
  auto found = DefineTable().find(word);
  // The pointer leads into the table and holds until this define is removed or the table is
  // cleared; adding other names does not move it.
  return found != DefineTable().end() ? &found->second : nullptr;
}

void PreCompile::Undefine(std::string_view name) {
  auto found = DefineTable().find(name);
  if (found == DefineTable().end()) {
    MacError(msg::kUndefUndefined, name);
    return;
  }
  // Counted down before the erase, because found->first is gone after it.
  DefinedShapes().Count(found->first, -1);
  DefineTable().erase(found);
}

bool PreCompile::IsDefined(std::string_view condition) { return EvaluateWithNot(condition); }

void PreCompile::StripComments(std::string& line) {
  // Every comment begins with a "/": most lines have none and need no walk.
  if (line.find('/') == std::string::npos) return;
  std::size_t pos = 0;
  // Starts anew with each line, so a quote left open does not reach into the next one.
  bool in_quote = false;
  // Stops one short of the end so that line[pos + 1] exists; a single last character cannot open a
  // comment.
  while (pos + 1 < line.size()) {
    char c = line[pos];
    // Inside a quoted text a quote after a backslash does not close it, so the slashes in "a\"//b"
    // stay.
    if (c == '"' && !(in_quote && pos > 0 && line[pos - 1] == '\\')) {
      in_quote = !in_quote;
    } else if (!in_quote && c == '/' && line[pos + 1] == '/') {
      line.resize(pos);
      return;
    } else if (!in_quote && c == '/' && line[pos + 1] == '*') {
      std::size_t close = line.find("*/", pos + 2);
      if (close == std::string::npos) {
        line.resize(pos);
        in_block_comment_ = true;
        return;
      }
      line.erase(pos, close + 2 - pos);
      continue;
    }
    ++pos;
  }
}

const char* PreCompile::ReadLine() {
  while (true) {
    if (head_ == nullptr) return nullptr;
    const char* raw = head_->ReadLine();
    if (raw == nullptr) {
      // The end of the outermost source is the end of the reading. It stays in head_ and is not
      // deleted, unlike an include.
      if (head_ == outermost_ || head_->Next() == nullptr) return nullptr;
      // Fetched before the delete, since the link to the enclosing source is stored in the ended
      // one.
      SourceFile* enclosing = head_->Next();
      delete head_;
      head_ = enclosing;
      head_->SetCurrent();
      continue;
    }
    line_.assign(SkipLineBlanks(raw));
    if (in_block_comment_) {
      std::size_t close = line_.find("*/");
      if (close == std::string::npos) continue;
      line_.erase(0, close + 2);
      in_block_comment_ = false;
    }
    StripComments(line_);
    line_.erase(0, line_.size() - SkipLineBlanks(line_).size());
    if (line_.empty()) continue;
    if (line_.front() == '#') {
      // Comes before the state test: directives in a skipped section must still be seen, or its
      // nested "#endif" lines would not be matched and its own end would be missed.
      CarryOutDirective(line_);
      continue;
    }
    std::vector<ConditionWord>& stack = ConditionStack();
    if (stack.empty()) {
      MacError(msg::kMetaSyntax);
      continue;
    }
    if (stack.back().state != SectionState::kTrue) continue;
    const CompilerState& compiler = Compiler();
    if (compiler.prepro_list_switch == kFlagOn ||
        (compiler.source_list_switch == kFlagOn && compiler.opcode_list_switch == kFlagOn)) {
      head_->List(line_);
    }
    // Points into line_, so the text is valid until the next ReadLine on this object.
    return line_.c_str();
  }
}

void PreCompile::CarryOutDirective(std::string_view line) {
  std::string_view argument;
  std::string word(FirstWord(line, &argument));
  const DirectiveRow* row = nullptr;
  for (const DirectiveRow& candidate : kDirectives) {
    if (candidate.word == word) row = &candidate;
  }
  if (row == nullptr) {
    MacError(msg::kMetaUnknown, word);
    return;
  }
  // Copied: carrying out a directive may read further lines into line_.
  std::string arg(argument);
  // Handled before the condition stack is consulted; without options it does nothing.
  if (row->value == precompile_internal::kCompile) {
    if (!arg.empty()) ApplySourceCompilerOptions(arg);
    return;
  }
  if (row->needs_argument && arg.empty()) {
    MacError(msg::kMetaWithoutIdent, word);
    return;
  }
  std::vector<ConditionWord>& stack = ConditionStack();
  if (stack.empty()) {
    MacError(msg::kMetaSyntax);
    return;
  }
  // A reference into the vector: the push_back calls below may move the entries, so top is not to
  // be used after them.
  ConditionWord& top = stack.back();
  bool taking = top.state == SectionState::kTrue;
  switch (row->value) {
    case precompile_internal::kDefine:
      if (taking) {
        std::string_view value;
        std::string_view name = FirstWord(arg, &value);
        AddDefine(name, value);
      }
      break;
    case precompile_internal::kUndef:
      if (taking) Undefine(FirstWord(arg, nullptr));
      break;
    case precompile_internal::kIfdef:
    case precompile_internal::kIfndef: {
      if (!taking) {
        // Inside a skipped section the condition is not evaluated. kDead also keeps a later
        // "#else" or "#elseif" of this section from switching it on.
        stack.push_back({row->value, SectionState::kDead});
        break;
      }
      bool value = EvaluateWithNot(arg);
      if (row->value == precompile_internal::kIfndef) value = !value;
      // kFalse means that no branch has been taken yet and a later one still may be; kDead rules
      // that out.
      stack.push_back({row->value, value ? SectionState::kTrue : SectionState::kFalse});
      break;
    }
    case precompile_internal::kElseif:
    case precompile_internal::kElseifnot: {
      if (!OpensSection(top.opener)) {
        MacError(msg::kMetaWithoutIf, word);
        if (top.opener == precompile_internal::kBottom) break;
      }
      // Also after the message: a section opened by "#else" is replaced all the same.
      if (top.state == SectionState::kFalse) {
        bool value = precompile_internal::EvaluateCondition(arg);
        if (row->value == precompile_internal::kElseifnot) value = !value;
        top.state = value ? SectionState::kTrue : SectionState::kFalse;
      } else {
        // An earlier branch was taken, or the whole section lies in a skipped one, so the
        // condition is not even evaluated.
        top.state = SectionState::kDead;
      }
      top.opener = row->value;
      break;
    }
    case precompile_internal::kElse: {
      if (!OpensSection(top.opener)) {
        MacError(msg::kMetaWithoutIf, word);
        if (top.opener == precompile_internal::kBottom) break;
      }
      // With A undefined and B defined, "#ifdef A" gives kFalse, "#elseif B" kTrue and "#else"
      // kDead, so just the middle branch is delivered.
      top.state = top.state == SectionState::kFalse ? SectionState::kTrue : SectionState::kDead;
      top.opener = precompile_internal::kElse;
      break;
    }
    case precompile_internal::kEndif:
      if (OpensSection(top.opener) || top.opener == precompile_internal::kElse) {
        // Uncovers the enclosing section with its state unchanged.
        stack.pop_back();
      } else {
        MacError(msg::kMetaWithoutIf, word);
      }
      break;
    case precompile_internal::kInclude:
      if (taking) IncludeFile(arg);
      break;
    case precompile_internal::kError:
      if (taking) MacError(msg::kErrorDirective, arg);
      break;
    default:
      break;
  }
}

void PreCompile::IncludeFile(std::string_view argument) {
  std::string_view word = FirstWord(argument, nullptr);
  std::string path;
  // Relies on a word of at least one character, which the argument check in CarryOutDirective
  // ensures.
  if (word.front() == '"') {
    std::size_t close = word.find('"', 1);
    // For "A.DV" in quotes the closing quote is at 5, so 4 characters are taken from 1 on. Without
    // a closing quote the rest of the word is the name.
    path = word.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  } else if (word.front() == '<') {
    std::size_t close = word.find('>', 1);
    std::string folder = platform::TextOrEmpty(IncludePath);
    path = folder;
    // "D:\INC" gets a backslash before the name, while "D:" and "D:\" do not. An empty folder
    // leaves the name alone.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != ':') path += '\\';
    path += word.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  } else {
    MacError(msg::kIncludeNameSyntax, word);
    return;
  }
  // A file that includes itself (directly or through others) would nest without end.
  int depth = 0;
  // The outermost source counts too: with 64 sources open, the next include ends in the fatal
  // error.
  for (const SourceFile* open = head_; open != nullptr; open = open->Next()) ++depth;
  if (depth >= kMaxIncludeDepth) MacFatalError("#include nested more than %d deep", kMaxIncludeDepth);
  auto* included = new SourceFile(path);
  // Linked to the enclosing source before head_ moves on, so that ReadLine can return there.
  // ReadLine deletes the include at its end.
  included->SetNext(head_);
  head_ = included;
  head_->SetCurrent();
}

std::string PreCompile::PreCompileString(std::string_view text) {
  auto temporary = std::make_unique<MemSourceFile>();
  std::string copy(text);
  // Ends the last line even when the text has no line end.
  copy += "\r\n";
  temporary->SetLineBuffer(std::move(copy));

  // The text is read as a source of its own: its end is the end, and the head and the
  // current source come back afterwards, also when a fatal error ends the reading.
  struct Restore {
    PreCompile* self;
    SourceFile* head;
    SourceFile* outermost;
    SourceFile* current;
    SourceFile* temporary;
    ~Restore() {
      // Frees includes that a fatal error left open. It stops at the temporary source, which the
      // unique_ptr owns; that one was created earlier and is therefore destroyed after this
      // destructor has run.
      while (self->head_ != nullptr && self->head_ != temporary) {
        SourceFile* enclosing = self->head_->Next();
        delete self->head_;
        self->head_ = enclosing;
      }
      self->head_ = head;
      self->outermost_ = outermost;
      SetCurrentSource(current);
    }
  } restore{this, head_, outermost_, CurrentSource(), temporary.get()};
  head_ = temporary.get();
  // Makes ReadLine return null at the end of this text. Defines and conditions are not set apart,
  // so directives in the text act on the shared tables and outlast the call.
  outermost_ = temporary.get();

  std::string result;
  while (const char* line = ReadLine()) {
    std::string_view rest(line);
    while (!rest.empty()) {
      std::size_t end = 0;
      auto is_word_char = [](unsigned char c) {
        return precompile_internal::IsDefineWordChar(c) && !(c >= '0' && c <= '9');
      };
      while (end < rest.size() && is_word_char(static_cast<unsigned char>(rest[end]))) ++end;
      if (end == 0) {
        // Signs and digits are copied one at a time, which also makes sure that the loop moves on.
        result += rest.front();
        rest.remove_prefix(1);
        continue;
      }
      auto found = DefineTable().find(rest.substr(0, end));
      if (found != DefineTable().end()) {
        // The value is not searched for further names. With MAX defined as 10, "= MAX" becomes "=
        // 10"; an empty value removes the word.
        result += found->second;
      } else {
        result.append(rest.substr(0, end));
      }
      rest.remove_prefix(end);
    }
    result += "\r\n";
  }
  return result;
}

// Null is enough as a source, because the member function sets its own before reading. It is meant
// for times when no other PreCompile is in use, since that one would lose its defines and
// conditions.
std::string PreCompileString(std::string_view text) {
  // The temporary preprocessor's destructor empties the define table and condition stack.
  PreCompile temporary(nullptr);
  return temporary.PreCompileString(text);
}

void MakePredefinitions(PreCompile& preprocessor, const char* host_word) {
  // The fixed names come first, so the text of PreDefines can already test them.
  PreCompile::AddDefine("_DURVO", "");
  if (Compiler().debug_switch == kFlagOn) PreCompile::AddDefine("_DEBUG", "");
  if (host_word != nullptr) PreCompile::AddDefine(host_word, "");
  const std::string predefines = PreDefines();
  // The resulting text is dropped; what counts are the defines its directives leave in the table.
  if (!predefines.empty()) preprocessor.PreCompileString(predefines);
}

}  // namespace dvclib
