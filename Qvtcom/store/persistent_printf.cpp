// Locale-independent printf engine of the object store's text mode. Numbers are
// converted with std::to_chars: integers in their base, floating-point values in the
// fixed, scientific and general forms with a precision, which are those of printf's %f,
// %e and %g.
#include "Qvtcom/store/persistent_printf.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qvtcom {
namespace {

struct Spec {
  bool left = false;       // '-'
  bool plus = false;       // '+'
  bool space = false;      // ' '
  bool alternate = false;  // '#'
  bool zero = false;       // '0'
  int width = 0;
  int precision = -1;      // -1: none given
  int narrowBits = 0;      // 8 for "hh", 16 for "h", else 0
  char conversion = 0;
};

// Pads body (sign/prefix already split off) to the field width.
void Emit(std::string& out, const Spec& spec, std::string_view prefix, std::string_view body,
          bool zeroPadAllowed) {
  const std::size_t len = prefix.size() + body.size();
  const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  const std::size_t pad = width > len ? width - len : 0;
  if (spec.left) {
    out.append(prefix).append(body).append(pad, ' ');
  } else if (spec.zero && zeroPadAllowed) {
    out.append(prefix).append(pad, '0').append(body);
  } else {
    out.append(pad, ' ').append(prefix).append(body);
  }
}

std::string Digits(std::uint64_t value, int base, bool upper) {
  char buf[64];
  char* end = std::to_chars(buf, buf + sizeof buf, value, base).ptr;
  if (upper) {
    for (char* p = buf; p < end; ++p) {
      if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
    }
  }
  return std::string(buf, end);
}

// The argument as the integer that the conversion sees: its own width (or the width of
// an "hh"/"h" prefix), read as signed for %d and %i and as unsigned otherwise.
void IntegerValue(const FormatArg& arg, const Spec& spec, bool isSigned, bool& negative,
                  std::uint64_t& magnitude) {
  const int bits = spec.narrowBits != 0 ? spec.narrowBits : arg.bits();
  const std::uint64_t mask = bits < 64 ? (std::uint64_t{1} << bits) - 1 : ~std::uint64_t{0};
  const std::uint64_t raw = (arg.kind() == FormatArg::Kind::kSigned
                                 ? static_cast<std::uint64_t>(arg.AsSigned())
                                 : arg.AsUnsigned()) & mask;
  negative = isSigned && ((raw >> (bits - 1)) & 1) != 0;
  magnitude = negative ? (0 - raw) & mask : raw;
}

void FormatInteger(std::string& out, const Spec& spec, const FormatArg& arg) {
  assert(arg.kind() == FormatArg::Kind::kSigned || arg.kind() == FormatArg::Kind::kUnsigned);
  const char c = spec.conversion;
  const bool isSigned = c == 'd' || c == 'i';
  const int base = (c == 'o') ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
  bool negative = false;
  std::uint64_t magnitude = 0;
  IntegerValue(arg, spec, isSigned, negative, magnitude);

  std::string body;
  if (!(spec.precision == 0 && magnitude == 0)) body = Digits(magnitude, base, c == 'X');
  if (spec.precision > 0 && body.size() < static_cast<std::size_t>(spec.precision)) {
    body.insert(0, static_cast<std::size_t>(spec.precision) - body.size(), '0');
  }
  std::string prefix;
  if (isSigned) {
    if (negative) {
      prefix = "-";
    } else if (spec.plus) {
      prefix = "+";
    } else if (spec.space) {
      prefix = " ";
    }
  }
  if (spec.alternate) {
    if (base == 8 && (body.empty() || body[0] != '0')) body.insert(0, "0");
    if (base == 16 && magnitude != 0) prefix = c == 'X' ? "0X" : "0x";
  }
  Emit(out, spec, prefix, body, spec.precision < 0);
}

// "%#g": the style %g picks, but trailing zeros stay (the general form of to_chars drops
// them): the precision counts significant digits, so the fixed form gets as many
// decimals as are left after the digits before the point.
std::to_chars_result AlternateGeneral(char* first, char* last, double value, int precision) {
  const std::to_chars_result scientific =
      std::to_chars(first, last, value, std::chars_format::scientific, precision - 1);
  const char* e = std::find(first, scientific.ptr, 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+'), scientific.ptr, exponent);
  if (exponent < -4 || exponent >= precision) return scientific;
  return std::to_chars(first, last, value, std::chars_format::fixed, precision - 1 - exponent);
}

void FormatFloat(std::string& out, const Spec& spec, const FormatArg& arg) {
  assert(arg.kind() == FormatArg::Kind::kFloat);
  const char c = spec.conversion;
  const bool upper = c == 'E' || c == 'F' || c == 'G' || c == 'A';
  double value = arg.AsFloat();
  std::string prefix;
  if (std::signbit(value)) {
    prefix = "-";
    value = -value;
  } else if (spec.plus) {
    prefix = "+";
  } else if (spec.space) {
    prefix = " ";
  }
  std::string body;
  if (std::isnan(value) || std::isinf(value)) {
    body = std::isnan(value) ? "nan" : "inf";
  } else {
    char buf[400];
    int precision = spec.precision < 0 ? 6 : spec.precision;
    std::to_chars_result r{};
    switch (c) {
      case 'f': case 'F':
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
        break;
      case 'e': case 'E':
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
        break;
      case 'a': case 'A':
        r = spec.precision < 0 ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::hex)
                               : std::to_chars(buf, buf + sizeof buf, value,
                                               std::chars_format::hex, precision);
        prefix += "0x";
        break;
      default:
        if (precision == 0) precision = 1;
        r = spec.alternate ? AlternateGeneral(buf, buf + sizeof buf, value, precision)
                           : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
        break;
    }
    if (r.ec != std::errc()) {
      // Only a fixed-form value above 1e300 with a long precision overflows the buffer.
      r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
    }
    body.assign(buf, r.ptr);
    if (spec.alternate && body.find('.') == std::string::npos) {
      const std::size_t exponent = body.find_first_of("ep");
      body.insert(exponent == std::string::npos ? body.size() : exponent, ".");
    }
  }
  if (upper) {
    for (char& ch : body) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    for (char& ch : prefix) {
      if (ch == 'x') ch = 'X';
    }
  }
  Emit(out, spec, prefix, body, std::isfinite(arg.AsFloat()));
}

void FormatString(std::string& out, const Spec& spec, const FormatArg& arg) {
  assert(arg.kind() == FormatArg::Kind::kText);
  const char* text = arg.AsText() != nullptr ? arg.AsText() : "(null)";
  std::size_t len = spec.precision >= 0 ? strnlen(text, static_cast<std::size_t>(spec.precision))
                                        : std::strlen(text);
  Emit(out, spec, {}, std::string_view(text, len), false);
}

void FormatChar(std::string& out, const Spec& spec, const FormatArg& arg) {
  assert(arg.kind() == FormatArg::Kind::kSigned || arg.kind() == FormatArg::Kind::kUnsigned);
  const char ch = static_cast<char>(arg.kind() == FormatArg::Kind::kSigned ? arg.AsSigned()
                                                                          : arg.AsUnsigned());
  Emit(out, spec, {}, std::string_view(&ch, 1), false);
}

void FormatPointer(std::string& out, const Spec& spec, const FormatArg& arg) {
  assert(arg.kind() == FormatArg::Kind::kPointer || arg.kind() == FormatArg::Kind::kText);
  const void* p = arg.kind() == FormatArg::Kind::kPointer ? arg.AsPointer()
                                                          : static_cast<const void*>(arg.AsText());
  const auto value = reinterpret_cast<std::uintptr_t>(p);
  Emit(out, spec, "0x", Digits(value, 16, false), false);
}

}  // namespace

std::string FormatText(const char* format, std::span<const FormatArg> args) {
  std::string out;
  std::size_t next = 0;
  auto take = [&]() -> const FormatArg& {
    assert(next < args.size() && "fewer arguments than conversions");
    return args[next++];
  };
  auto takeInt = [&]() -> int {
    const FormatArg& a = take();
    assert(a.kind() == FormatArg::Kind::kSigned || a.kind() == FormatArg::Kind::kUnsigned);
    return a.kind() == FormatArg::Kind::kSigned ? static_cast<int>(a.AsSigned())
                                                : static_cast<int>(a.AsUnsigned());
  };


  for (const char* p = format; *p != 0; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.push_back('%');
      continue;
    }
    Spec spec;
    for (;; ++p) {
      if (*p == '-') spec.left = true;
      else if (*p == '+') spec.plus = true;
      else if (*p == ' ') spec.space = true;
      else if (*p == '#') spec.alternate = true;
      else if (*p == '0') spec.zero = true;
      else break;
    }
    if (*p == '*') {
      spec.width = takeInt();
      if (spec.width < 0) {
        spec.left = true;
        spec.width = -spec.width;
      }
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') spec.width = spec.width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      spec.precision = 0;
      if (*p == '*') {
        spec.precision = takeInt();
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') spec.precision = spec.precision * 10 + (*p++ - '0');
      }
    }
    if (p[0] == 'h' && p[1] == 'h') {
      spec.narrowBits = 8;
      p += 2;
    } else if (p[0] == 'h') {
      spec.narrowBits = 16;
      ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      p += 3;
    } else if (p[0] == 'l' && p[1] == 'l') {
      p += 2;
    } else if (*p == 'l' || *p == 'L' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'q') {
      ++p;
    }
    spec.conversion = *p;
    switch (*p) {
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        FormatInteger(out, spec, take());
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        FormatFloat(out, spec, take());
        break;
      case 'c':
        FormatChar(out, spec, take());
        break;
      case 's':
        FormatString(out, spec, take());
        break;
      case 'p':
        FormatPointer(out, spec, take());
        break;
      case 0:
        return out;  // a lone '%' at the end prints nothing
      default:
        assert(false && "unsupported conversion");
        break;
    }
  }
  assert(next == args.size() && "more arguments than conversions");
  return out;
}

}  // namespace qvtcom
