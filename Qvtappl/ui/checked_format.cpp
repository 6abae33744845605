// FormatChecked: each conversion is parsed (flags, width, precision, length modifier,
// conversion letter), its argument checked by kind, and then formatted alone with
// snprintf from a rebuilt conversion whose length modifier fits the value we pass, so
// the C library never reads an argument of the wrong type. Widths and precisions are
// bounded, so "%999999999d" cannot ask for a huge buffer.
#include "Qvtappl/ui/checked_format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Qvtcom/base/c_numbers.h"

namespace {

constexpr int kFormatMaxWidth = 255;

// Messages are the program's own texts: a real is written with a decimal point, whatever
// number locale the windows set for the process.
int FormatRealInC(char* buffer, std::size_t size, const char* spec, ...) __attribute__((format(printf, 3, 4)));
int FormatRealInC(char* buffer, std::size_t size, const char* spec, ...) {
  va_list args;
  va_start(args, spec);
  const int n = qvtcom::FormatCLocale(buffer, size, spec, args);
  va_end(args);
  return n;
}

bool FormatIsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool FormatIsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a width or precision: digits, or '*' taking an integer argument. False when the
// '*' has no integer argument.
bool FormatReadCount(std::string_view format, std::size_t& i, std::span<const FormatArg> args,
                     std::size_t& next_arg, int& count, bool& present) {
  present = false;
  if (i < format.size() && format[i] == '*') {
    ++i;
    if (next_arg >= args.size() || args[next_arg].kind() == FormatArg::Kind::kReal ||
        args[next_arg].kind() == FormatArg::Kind::kText)
      return false;
    std::int64_t value = args[next_arg++].integer();
    count = static_cast<int>(value < -kFormatMaxWidth ? -kFormatMaxWidth
                             : value > kFormatMaxWidth ? kFormatMaxWidth : value);
    present = true;
    return true;
  }
  std::int64_t value = 0;
  while (i < format.size() && FormatIsDigit(format[i])) {
    if (value <= kFormatMaxWidth) value = value * 10 + (format[i] - '0');
    present = true;
    ++i;
  }
  count = static_cast<int>(value > kFormatMaxWidth ? kFormatMaxWidth : value);
  return true;
}

void FormatAppendOne(std::string& out, const std::string& spec, const FormatArg& arg, char conv) {
  std::vector<char> buffer(2 * kFormatMaxWidth + 64);
  int n = 0;
  if (conv == 's') {
    std::string text(arg.text());
    n = std::snprintf(buffer.data(), buffer.size(), spec.c_str(), text.c_str());
  } else if (conv == 'c') {
    n = std::snprintf(buffer.data(), buffer.size(), spec.c_str(),
                      static_cast<int>(static_cast<unsigned char>(arg.integer())));
  } else if (arg.kind() == FormatArg::Kind::kReal) {
    n = FormatRealInC(buffer.data(), buffer.size(), spec.c_str(), arg.real());
  } else {
    n = std::snprintf(buffer.data(), buffer.size(), spec.c_str(),
                      static_cast<long long>(arg.integer()));
  }
  if (n > 0) out.append(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(n), buffer.size() - 1));
}

}  // namespace

std::string FormatChecked(std::string_view format, std::span<const FormatArg> args,
                          std::size_t max_length) {
  std::string out;
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < format.size() && out.size() < max_length) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    const std::size_t start = i++;
    std::string flags;
    while (i < format.size() && FormatIsFlag(format[i])) flags += format[i++];
    int width = 0, precision = 0;
    bool has_width = false, has_precision = false, ok = true;
    std::size_t args_before = next_arg;
    ok = FormatReadCount(format, i, args, next_arg, width, has_width);
    if (ok && i < format.size() && format[i] == '.') {
      ++i;
      ok = FormatReadCount(format, i, args, next_arg, precision, has_precision);
      has_precision = true;
    }
    // Length modifiers say what the caller meant; the value's own kind decides.
    while (i < format.size() && (format[i] == 'h' || format[i] == 'l' || format[i] == 'L' ||
                                 format[i] == 'q' || format[i] == 'j' || format[i] == 'z' ||
                                 format[i] == 't'))
      ++i;
    if (i + 2 < format.size() && format[i] == 'I' && format[i + 1] == '6' && format[i + 2] == '4')
      i += 3;
    char conv = i < format.size() ? format[i++] : '\0';
    const FormatArg* arg = next_arg < args.size() ? &args[next_arg] : nullptr;
    std::string numeric_length;
    switch (conv) {
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c':
        ok = ok && arg != nullptr && (arg->kind() == FormatArg::Kind::kInteger ||
                                      arg->kind() == FormatArg::Kind::kUnsigned);
        numeric_length = conv == 'c' ? "" : "ll";
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        ok = ok && arg != nullptr && arg->kind() == FormatArg::Kind::kReal;
        break;
      case 's':
        ok = ok && arg != nullptr && arg->kind() == FormatArg::Kind::kText;
        break;
      default:  // %n, %p, unknown letters and a format that ends inside a conversion
        ok = false;
        break;
    }
    if (!ok) {
      // The conversion keeps its argument places: each '*' and the value itself.
      std::size_t places = (conv == '\0' ? 0 : 1) +
                           static_cast<std::size_t>(std::count(format.begin() + static_cast<std::ptrdiff_t>(start),
                                                               format.begin() + static_cast<std::ptrdiff_t>(i), '*'));
      next_arg = std::min(args.size(), args_before + places);
      out.append(format.substr(start, i - start));
      continue;
    }
    ++next_arg;
    std::string spec = "%" + flags;
    if (has_width) spec += std::to_string(width);
    if (has_precision) spec += "." + std::to_string(precision);
    spec += numeric_length;
    spec += conv;
    FormatAppendOne(out, spec, *arg, conv);
  }
  if (out.size() > max_length) out.resize(max_length);
  return out;
}
