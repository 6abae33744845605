// Locale-independent scanf engine of the object store's text mode. Each directive reads
// through Input, which counts consumed characters for %n and keeps the rule of one byte
// of push-back: a character is only ever pushed back right after it was read. Numbers
// are converted by hand (integers, wrapping as the C library's unsigned conversion does)
// or with std::from_chars (floating point), never through the process locale.
#include "Qvtcom/store/persistent_scanf.h"

#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace qvtcom {
namespace {

constexpr int kEnd = -1;     // the source has no more characters
constexpr int kNoMore = -2;  // the field width is used up; nothing was read

enum class Outcome { kOk, kMatchFailure, kInputFailure };

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

class Input {
 public:
  explicit Input(CharSource& source) : source_(source) {}
  int Get() {
    const int c = source_.Get();
    if (c >= 0) ++consumed_;
    return c;
  }
  void Unget(int c) {
    if (c < 0) return;
    source_.Unget(c);
    --consumed_;
  }
  // Skips white space; false when the input ended.
  bool SkipSpace() {
    for (;;) {
      const int c = Get();
      if (c < 0) return false;
      if (!IsSpace(c)) {
        Unget(c);
        return true;
      }
    }
  }
  std::int64_t consumed() const { return consumed_; }

 private:
  CharSource& source_;
  std::int64_t consumed_ = 0;
};

// Reads at most width characters of one field; Get answers kNoMore once they are used.
class Field {
 public:
  Field(Input& in, std::size_t width) : in_(in), width_(width) {}
  int Get() { return used_ < width_ ? in_.Get() : kNoMore; }
  void Accept() { ++used_; }
  void Unget(int c) { in_.Unget(c); }
  std::size_t used() const { return used_; }

 private:
  Input& in_;
  std::size_t width_;
  std::size_t used_ = 0;
};

Outcome ReadInteger(Input& in, std::size_t width, int base, std::uint64_t& value) {
  Field field(in, width);
  int c = field.Get();
  if (c == kEnd) return Outcome::kInputFailure;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    field.Accept();
    c = field.Get();
  }
  bool digits = false;
  value = 0;
  if ((base == 0 || base == 16) && c == '0') {
    field.Accept();
    digits = true;
    c = field.Get();
    if (c == 'x' || c == 'X') {
      base = 16;
      field.Accept();
      c = field.Get();
    } else if (base == 0) {
      base = 8;
    }
  }
  if (base == 0) base = 10;
  while (c >= 0 && DigitValue(c) < base) {
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(c));
    digits = true;
    field.Accept();
    c = field.Get();
  }
  field.Unget(c);
  if (!digits) {
    return (c == kEnd && field.used() == 0) ? Outcome::kInputFailure : Outcome::kMatchFailure;
  }
  if (negative) value = 0 - value;
  return Outcome::kOk;
}

// Reads the letters of word (lower case) as far as they match; returns how many did.
std::size_t MatchWord(Field& field, int& c, const char* word, std::string& text) {
  std::size_t matched = 0;
  while (word[matched] != 0 && c >= 0 && Lower(c) == word[matched]) {
    text.push_back(static_cast<char>(c));
    field.Accept();
    c = field.Get();
    ++matched;
  }
  return matched;
}

// The value of a decimal text that std::from_chars found out of range: an infinity
// when its magnitude is large, a zero when it is tiny.
double OutOfRange(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  std::int64_t exponent = 0;
  const std::size_t e = text.find_first_of("eE");
  if (e != std::string::npos) {
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                    exponent);
  }
  // Decimal exponent of the first non-zero digit: integer digits minus its position.
  std::int64_t position = 0;
  std::int64_t firstNonZero = 0;
  std::int64_t integerDigits = 0;
  bool fraction = false;
  for (char ch : text.substr(0, e)) {
    if (ch == '.') fraction = true;
    if (ch < '0' || ch > '9') continue;
    ++position;
    if (!fraction) ++integerDigits;
    if (ch != '0' && firstNonZero == 0) firstNonZero = position;
  }
  const bool huge = firstNonZero != 0 && integerDigits - firstNonZero + exponent >= 0;
  const double result = huge ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -result : result;
}

Outcome ReadFloat(Input& in, std::size_t width, double& value) {
  Field field(in, width);
  std::string text;
  int c = field.Get();
  if (c == kEnd) return Outcome::kInputFailure;
  if (c == '+' || c == '-') {
    text.push_back(static_cast<char>(c));
    field.Accept();
    c = field.Get();
  }
  bool ok = false;
  if (Lower(c) == 'i') {
    ok = MatchWord(field, c, "inf", text) == 3;
    if (ok && Lower(c) == 'i') MatchWord(field, c, "inity", text);
    text = text.substr(0, text.find_first_of("iI") + 3);
  } else if (Lower(c) == 'n') {
    ok = MatchWord(field, c, "nan", text) == 3;
  } else {
    while (c >= '0' && c <= '9') {
      text.push_back(static_cast<char>(c));
      ok = true;
      field.Accept();
      c = field.Get();
    }
    if (c == '.') {
      text.push_back('.');
      field.Accept();
      c = field.Get();
      while (c >= '0' && c <= '9') {
        text.push_back(static_cast<char>(c));
        ok = true;
        field.Accept();
        c = field.Get();
      }
    }
    if (ok && (c == 'e' || c == 'E')) {
      // An exponent without digits is read but not used: its characters are gone.
      std::string exponent = "e";
      field.Accept();
      c = field.Get();
      if (c == '+' || c == '-') {
        exponent.push_back(static_cast<char>(c));
        field.Accept();
        c = field.Get();
      }
      bool expDigits = false;
      while (c >= '0' && c <= '9') {
        exponent.push_back(static_cast<char>(c));
        expDigits = true;
        field.Accept();
        c = field.Get();
      }
      if (expDigits) text += exponent;
    }
  }
  field.Unget(c);
  if (!ok) {
    return (c == kEnd && field.used() == 0) ? Outcome::kInputFailure : Outcome::kMatchFailure;
  }
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const auto result = std::from_chars(first, text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) value = OutOfRange(text);
  return Outcome::kOk;
}

// Characters of a "%[" scan set; format points after the '['. Returns the position after
// the closing ']', or null when the set is not closed.
const char* ParseScanSet(const char* format, bool (&set)[256]) {
  bool invert = false;
  if (*format == '^') {
    invert = true;
    ++format;
  }
  bool member[256] = {};
  const char* p = format;
  if (*p == ']') member[static_cast<unsigned char>(*p++)] = true;
  for (; *p != 0 && *p != ']'; ++p) {
    const auto lo = static_cast<unsigned char>(*p);
    if (p[1] == '-' && p[2] != ']' && p[2] != 0 && static_cast<unsigned char>(p[2]) >= lo) {
      for (unsigned c = lo; c <= static_cast<unsigned char>(p[2]); ++c) member[c] = true;
      p += 2;
    } else {
      member[lo] = true;
    }
  }
  if (*p != ']') return nullptr;
  for (int c = 0; c < 256; ++c) set[c] = member[c] != invert;
  return p + 1;
}

// Reads the characters of %s, %c or %[ into buffer (null when suppressed) of the given
// size, at most limit characters. Returns the count read through `count`.
Outcome ReadChars(Input& in, std::size_t limit, const bool (&accept)[256], bool needAll,
                  char* buffer, std::size_t& count) {
  Field field(in, limit);
  count = 0;
  int c = field.Get();
  if (c == kEnd) return Outcome::kInputFailure;
  while (c >= 0 && accept[c]) {
    if (buffer != nullptr) buffer[count] = static_cast<char>(c);
    ++count;
    field.Accept();
    c = field.Get();
  }
  field.Unget(c);
  if (count == 0) return Outcome::kMatchFailure;
  if (needAll && count < limit) return Outcome::kMatchFailure;
  return Outcome::kOk;
}

void StoreInteger(const ScanArg& arg, std::uint64_t value) {
  assert(arg.kind() == ScanArg::Kind::kInteger && "integer conversion needs an integer target");
  switch (arg.size()) {
    case 1: {
      const auto v = static_cast<std::uint8_t>(value);
      std::memcpy(arg.target(), &v, 1);
      break;
    }
    case 2: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(arg.target(), &v, 2);
      break;
    }
    case 4: {
      const auto v = static_cast<std::uint32_t>(value);
      std::memcpy(arg.target(), &v, 4);
      break;
    }
    default:
      std::memcpy(arg.target(), &value, 8);
      break;
  }
}

}  // namespace

int ScanText(CharSource& source, const char* format, std::span<const ScanArg> args) {
  Input in(source);
  int assigned = 0;
  bool converted = false;
  std::size_t next = 0;
  auto take = [&]() -> const ScanArg& {
    assert(next < args.size() && "fewer targets than conversions");
    return args[next++];
  };
  // The result when the input ends: -1 before the first conversion, else the count.
  auto inputFailure = [&]() { return converted ? assigned : -1; };

  for (const char* p = format; *p != 0; ++p) {
    const auto fc = static_cast<unsigned char>(*p);
    if (IsSpace(fc)) {
      in.SkipSpace();
      continue;
    }
    if (fc != '%' || p[1] == '%') {
      if (fc == '%') {
        ++p;
        if (!in.SkipSpace()) return inputFailure();
      }
      const int c = in.Get();
      if (c < 0) return inputFailure();
      if (c != static_cast<unsigned char>(*p)) {
        in.Unget(c);
        return assigned;
      }
      continue;
    }
    ++p;
    bool suppress = false;
    if (*p == '*') {
      suppress = true;
      ++p;
    }
    std::size_t width = 0;
    while (*p >= '0' && *p <= '9') {
      width = std::min<std::size_t>(width * 10 + static_cast<std::size_t>(*p - '0'), 1u << 30);
      ++p;
    }
    if (p[0] == 'h' && p[1] == 'h') {
      p += 2;
    } else if (p[0] == 'I' && ((p[1] == '6' && p[2] == '4') || (p[1] == '3' && p[2] == '2'))) {
      p += 3;
    } else if (p[0] == 'l' && p[1] == 'l') {
      p += 2;
    } else if (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'j' || *p == 'z' || *p == 't' ||
               *p == 'q') {
      ++p;
    }
    const std::size_t fieldWidth = width == 0 ? std::numeric_limits<std::size_t>::max() : width;
    const char conversion = *p;
    Outcome outcome = Outcome::kOk;

    switch (conversion) {
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'p': {
        if (!in.SkipSpace()) return inputFailure();
        const int base = conversion == 'd' || conversion == 'u' ? 10
                         : conversion == 'i'                    ? 0
                         : conversion == 'o'                    ? 8
                                                                : 16;
        std::uint64_t value = 0;
        outcome = ReadInteger(in, fieldWidth, base, value);
        if (outcome == Outcome::kOk && !suppress) {
          const ScanArg& arg = take();
          if (conversion == 'p') {
            assert(arg.kind() == ScanArg::Kind::kPointer && "%p needs a void** target");
            *static_cast<void**>(arg.target()) =
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
          } else {
            StoreInteger(arg, value);
          }
        }
        break;
      }
      case 'e': case 'f': case 'g': case 'E': case 'F': case 'G': case 'a': case 'A': {
        if (!in.SkipSpace()) return inputFailure();
        double value = 0;
        outcome = ReadFloat(in, fieldWidth, value);
        if (outcome == Outcome::kOk && !suppress) {
          const ScanArg& arg = take();
          if (arg.kind() == ScanArg::Kind::kFloat) {
            *static_cast<float*>(arg.target()) = static_cast<float>(value);
          } else {
            assert(arg.kind() == ScanArg::Kind::kDouble && "%f needs a float or double target");
            *static_cast<double*>(arg.target()) = value;
          }
        }
        break;
      }
      case 'c': case 's': case '[': {
        bool set[256];
        if (conversion == '[') {
          const char* end = ParseScanSet(p + 1, set);
          if (end == nullptr) return assigned;  // unclosed scan set: stop like a mismatch
          p = end - 1;
        } else {
          for (int c = 0; c < 256; ++c) set[c] = conversion == 'c' || !IsSpace(c);
        }
        if (conversion == 's' && !in.SkipSpace()) return inputFailure();
        const ScanArg* arg = suppress ? nullptr : &take();
        assert((arg == nullptr || arg->kind() == ScanArg::Kind::kChars) &&
               "text conversion needs a char target");
        std::size_t limit = conversion == 'c' ? (width == 0 ? 1 : width) : fieldWidth;
        if (arg != nullptr) {
          // Text conversions stop at the end of their target.
          const std::size_t room = conversion == 'c' ? arg->size() : arg->size() - 1;
          if (room == 0) return assigned;
          limit = std::min(limit, room);
        }
        char* buffer = arg != nullptr ? static_cast<char*>(arg->target()) : nullptr;
        std::size_t count = 0;
        outcome = ReadChars(in, limit, set, conversion == 'c', buffer, count);
        if (outcome == Outcome::kOk && buffer != nullptr && conversion != 'c') buffer[count] = 0;
        break;
      }
      case 'n':
        if (!suppress) StoreInteger(take(), static_cast<std::uint64_t>(in.consumed()));
        continue;
      default:
        assert(false && "unsupported conversion");
        return assigned;
    }
    if (outcome == Outcome::kInputFailure) return inputFailure();
    if (outcome == Outcome::kMatchFailure) return assigned;
    converted = true;
    if (!suppress) ++assigned;
  }
  return assigned;
}

}  // namespace qvtcom
