// regex_compile and regex_match. The compiled program is a byte string of operations,
// each one byte followed by its operands:
//
//   1 c      the character c            8 sub 15  one or more of sub
//   2        start of the text          9 sub 15  zero or one of sub
//   3        a line feed (not consumed) 10        an ASCII letter
//   4        any character but LF       11        a digit 0-9
//   5 n ...  a set; n counts itself     12        an ASCII letter or digit
//            and the item bytes         13        a character with code 1-32
//   6 n ...  a negated set              14 lo hi  (inside a set) a range
//   7 sub 15 zero or more of sub        15        end of a (sub-)program
//
// The whole program ends with 15 and 0 and fits into kRegexProgramSize bytes. A
// repeated sub-program is always one element, because a repetition of a repetition is a
// syntax error. The subject is the text plus a line feed; its terminating zero is the
// end, which no operation consumes.
#include "Qvtcom/text/search_pattern.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"

namespace {

constexpr std::size_t kRegexProgramSize = 261;

enum RegexOp : unsigned char {
  kRegexChar = 1,
  kRegexStart = 2,
  kRegexEndOfLine = 3,
  kRegexAny = 4,
  kRegexSet = 5,
  kRegexNotSet = 6,
  kRegexStar = 7,
  kRegexPlus = 8,
  kRegexOptional = 9,
  kRegexLetter = 10,
  kRegexDigit = 11,
  kRegexLetterOrDigit = 12,
  kRegexBlank = 13,
  kRegexRange = 14,
  kRegexEnd = 15,
};

struct RegexProgram {
  std::array<unsigned char, kRegexProgramSize> code{};
  std::size_t size = 0;
  bool valid = false;  // false before the first and after a failed compilation
};

std::mutex& RegexMutex() {
  static std::mutex mutex;
  return mutex;
}

RegexProgram& CurrentRegexProgram() {  // guarded by RegexMutex()
  static RegexProgram program;
  return program;
}

[[noreturn]] void ThrowRegexSyntaxError() { throw QVTError("Fehler in Suchbegriff", 0, 0); }

bool RegexIsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool RegexIsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char RegexLowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Compiles one pattern into a program; throws on errors.
class RegexCompiler {
 public:
  RegexCompiler(RegexProgram& program, bool ignore_case) : program_(program), ignore_case_(ignore_case) {}

  void Compile(const unsigned char* p) {
    while (*p != 0) {
      const unsigned char c = *p++;
      switch (c) {
        case '^': StartElement(); Emit(kRegexStart); break;
        case '$': StartElement(); Emit(kRegexEndOfLine); break;
        case '?': StartElement(); Emit(kRegexAny); break;
        case '*': Repeat(kRegexStar); break;
        case '+': Repeat(kRegexPlus); break;
        case '-': Repeat(kRegexOptional); break;
        case ':': p = CompileClass(p); break;
        case '[': p = CompileSet(p); break;
        case '\\':
          if (*p != 0) {
            EmitLiteral(*p++);
          } else {
            EmitLiteral('\\');
          }
          break;
        default: EmitLiteral(c); break;
      }
    }
    Emit(kRegexEnd);
    Emit(0);
  }

 private:
  void Emit(unsigned char byte) {
    if (program_.size >= program_.code.size()) throw QVTError("REGEX : Pattern too complex", 0, 0);
    program_.code[program_.size++] = byte;
  }

  void StartElement() { last_element_ = program_.size; }

  void EmitLiteral(unsigned char c) {
    StartElement();
    Emit(kRegexChar);
    Emit(Fold(c));
  }

  unsigned char Fold(unsigned char c) const { return ignore_case_ ? RegexLowerAscii(c) : c; }

  // Wraps the last element into a repetition: the operation goes in front, 15 behind.
  void Repeat(RegexOp op) {
    if (last_element_ == kNoElement) ThrowRegexSyntaxError();
    const unsigned char head = program_.code[last_element_];
    if (head == kRegexStart || head == kRegexEndOfLine || head == kRegexStar ||
        head == kRegexPlus || head == kRegexOptional) {
      ThrowRegexSyntaxError();
    }
    Emit(0);  // room for the operation byte
    for (std::size_t i = program_.size - 1; i > last_element_; --i) program_.code[i] = program_.code[i - 1];
    program_.code[last_element_] = op;
    Emit(kRegexEnd);
  }

  const unsigned char* CompileClass(const unsigned char* p) {
    StartElement();
    switch (RegexLowerAscii(*p)) {
      case ' ': Emit(kRegexBlank); break;
      case 'a': Emit(kRegexLetter); break;
      case 'd': Emit(kRegexDigit); break;
      case 'n': Emit(kRegexLetterOrDigit); break;
      default: ThrowRegexSyntaxError();  // also the end of the pattern
    }
    return p + 1;
  }

  const unsigned char* CompileSet(const unsigned char* p) {
    StartElement();
    RegexOp op = kRegexSet;
    if (*p == '^') {
      op = kRegexNotSet;
      ++p;
    }
    Emit(op);
    const std::size_t count_at = program_.size;
    Emit(0);
    std::size_t last_single = kNoElement;  // position of the last single character item
    for (;;) {
      unsigned char c = *p++;
      if (c == 0) ThrowRegexSyntaxError();  // no closing "]"
      if (c == ']') break;
      if (c == '-' && last_single != kNoElement && *p != ']' && *p != 0) {
        const unsigned char high = *p++;
        const unsigned char low = program_.code[last_single];
        program_.code[last_single] = kRegexRange;
        Emit(low);
        Emit(Fold(high));
        last_single = kNoElement;
        continue;
      }
      if (c == '\\') {
        c = *p++;
        if (c == 0) ThrowRegexSyntaxError();
      }
      last_single = program_.size;
      Emit(Fold(c));
    }
    const std::size_t count = program_.size - count_at;
    if (count < 1 || count > 255) ThrowRegexSyntaxError();
    program_.code[count_at] = static_cast<unsigned char>(count);
    return p;
  }

  static constexpr std::size_t kNoElement = static_cast<std::size_t>(-1);

  RegexProgram& program_;
  const bool ignore_case_;
  std::size_t last_element_ = kNoElement;
};

// Runs a program against the subject; positions index the subject, whose character at
// its size is the terminating zero.
//
// Whether the program from pc matches at pos depends on nothing else, so a failure of
// the rest of the program after a repetition is remembered per (repetition, position):
// without that, a pattern of many repetitions ("a*b*a*b*...") tries every split of the
// text among them, which grows exponentially. With it, the work is bounded by
// repetitions times the square of the text length.
class RegexMatcher {
 public:
  RegexMatcher(const unsigned char* code, const std::string& subject)
      : code_(code),
        subject_(reinterpret_cast<const unsigned char*>(subject.c_str())),
        positions_(subject.size() + 1) {
    rest_slot_.fill(-1);
    int slots = 0;
    for (std::size_t pc = 0; code_[pc] != kRegexEnd;) {
      const unsigned char op = code_[pc];
      if (op == kRegexStar || op == kRegexPlus || op == kRegexOptional) {
        pc = SkipSubProgram(pc + 1);
        rest_slot_[pc] = static_cast<std::int16_t>(slots++);
      } else if (op >= kRegexChar && op <= kRegexBlank) {
        pc = Next(pc);
      } else {
        break;  // a damaged program: Run reports it
      }
    }
    rest_failed_.assign(static_cast<std::size_t>(slots) * positions_, false);
  }

  // The position after a match of the program at pc from pos, or kNoMatch.
  std::ptrdiff_t Run(std::size_t pc, std::ptrdiff_t pos) {
    for (;;) {
      const unsigned char op = code_[pc];
      switch (op) {
        case kRegexEnd:
          return pos;
        case kRegexStart:
          if (pos != 0) return kNoMatch;
          pc += 1;
          break;
        case kRegexEndOfLine:
          if (subject_[pos] != '\n') return kNoMatch;
          pc += 1;
          break;
        case kRegexStar:
        case kRegexPlus:
        case kRegexOptional:
          return RunRepetition(op, pc, pos);
        case kRegexChar:
        case kRegexAny:
        case kRegexSet:
        case kRegexNotSet:
        case kRegexLetter:
        case kRegexDigit:
        case kRegexLetterOrDigit:
        case kRegexBlank:
          if (!MatchesOne(pc, subject_[pos])) return kNoMatch;
          pc = Next(pc);
          ++pos;
          break;
        default:
          // Only a damaged program gets here; the text is meant as it stands.
          throw QVTError("REGEX : Bad op code %d Cannot happen -- match", op);
      }
    }
  }

  static constexpr std::ptrdiff_t kNoMatch = -1;

 private:
  // The operation after the single element at pc.
  std::size_t Next(std::size_t pc) const {
    switch (code_[pc]) {
      case kRegexChar: return pc + 2;
      case kRegexSet:
      case kRegexNotSet: return pc + 1 + code_[pc + 1];
      default: return pc + 1;
    }
  }

  // Whether the one-character element at pc consumes c (the end never is consumed).
  bool MatchesOne(std::size_t pc, unsigned char c) const {
    if (c == 0) return false;
    switch (code_[pc]) {
      case kRegexChar: return c == code_[pc + 1];
      case kRegexAny: return c != '\n';
      case kRegexSet: return InSet(pc, c);
      case kRegexNotSet: return !InSet(pc, c);
      case kRegexLetter: return RegexIsLetter(c);
      case kRegexDigit: return RegexIsDigit(c);
      case kRegexLetterOrDigit: return RegexIsLetter(c) || RegexIsDigit(c);
      case kRegexBlank: return c <= 32;
      default: throw QVTError("REGEX : Bad op code %d Cannot happen -- match", code_[pc]);
    }
  }

  bool InSet(std::size_t pc, unsigned char c) const {
    const std::size_t end = pc + 1 + code_[pc + 1];
    for (std::size_t i = pc + 2; i < end;) {
      if (code_[i] == kRegexRange) {
        if (c >= code_[i + 1] && c <= code_[i + 2]) return true;
        i += 3;
      } else {
        if (c == code_[i]) return true;
        i += 1;
      }
    }
    return false;
  }

  // op sub 15 rest: sub is one element at pc + 1.
  std::ptrdiff_t RunRepetition(unsigned char op, std::size_t pc, std::ptrdiff_t pos) {
    const std::size_t sub = pc + 1;
    const std::size_t rest = SkipSubProgram(sub);
    if (op == kRegexOptional) {
      const std::ptrdiff_t once = Run(sub, pos);
      return RunRest(rest, once != kNoMatch ? once : pos);
    }
    if (op == kRegexPlus) {
      pos = Run(sub, pos);
      if (pos == kNoMatch) return kNoMatch;
    }
    const std::ptrdiff_t from = pos;
    while (subject_[pos] != 0) {
      const std::ptrdiff_t next = Run(sub, pos);
      if (next == kNoMatch || next <= pos) break;
      pos = next;
    }
    for (std::ptrdiff_t at = pos; at >= from; --at) {
      const std::ptrdiff_t end = RunRest(rest, at);
      if (end != kNoMatch) return end;
    }
    return kNoMatch;
  }

  // Run of the program after a repetition, remembering failures.
  std::ptrdiff_t RunRest(std::size_t rest, std::ptrdiff_t pos) {
    const std::int16_t slot = rest_slot_[rest];
    assert(slot >= 0);
    const std::size_t index = static_cast<std::size_t>(slot) * positions_ + static_cast<std::size_t>(pos);
    if (rest_failed_[index]) return kNoMatch;
    const std::ptrdiff_t end = Run(rest, pos);
    if (end == kNoMatch) rest_failed_[index] = true;
    return end;
  }

  // The operation after the 15 that ends the sub-program at pc.
  std::size_t SkipSubProgram(std::size_t pc) const {
    while (code_[pc] != kRegexEnd) {
      const unsigned char op = code_[pc];
      if (op == kRegexStar || op == kRegexPlus || op == kRegexOptional) {
        pc = SkipSubProgram(pc + 1);
      } else if (op >= kRegexChar && op <= kRegexBlank) {
        pc = Next(pc);
      } else {
        throw QVTError("REGEX : Bad op code %d Cannot happen -- match", op);
      }
    }
    return pc + 1;
  }

  const unsigned char* code_;
  const unsigned char* subject_;
  const std::size_t positions_;                               // subject size + 1
  std::array<std::int16_t, kRegexProgramSize + 1> rest_slot_;  // slot of a rest's pc, or -1
  std::vector<bool> rest_failed_;                              // slot * positions_ + pos
};

}  // namespace

int regex_compile(const char* pattern, int ignore_case) {
  std::lock_guard<std::mutex> lock(RegexMutex());
  RegexProgram& program = CurrentRegexProgram();
  program.size = 0;
  program.valid = false;
  RegexCompiler(program, ignore_case != 0).Compile(reinterpret_cast<const unsigned char*>(pattern));
  program.valid = true;
  return 0;
}

int regex_match(const char* text, int lower_case) {
  std::string subject(text);
  if (lower_case != 0) {
    for (char& c : subject) c = static_cast<char>(RegexLowerAscii(static_cast<unsigned char>(c)));
  }
  subject.push_back('\n');

  std::lock_guard<std::mutex> lock(RegexMutex());
  const RegexProgram& program = CurrentRegexProgram();
  if (!program.valid) return 0;
  RegexMatcher matcher(program.code.data(), subject);
  for (std::size_t start = 0; start < subject.size(); ++start) {
    if (matcher.Run(0, static_cast<std::ptrdiff_t>(start)) != RegexMatcher::kNoMatch) return 1;
  }
  return 0;
}
