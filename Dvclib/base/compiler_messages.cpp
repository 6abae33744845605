// Message formatting and reporting. Lines are built in std::string and cut to the
// lengths of the fixed buffers that hosts and stored error files expect: 1023
// characters for a message line, 511 for a fatal text.
#include "Dvclib/base/compiler_messages.h"

#include <charconv>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "dvcommon/script_types.h"
#include "platform/base/last_error.h"

namespace dvclib {

namespace {

// Counts 1252 bytes and is applied before the line ending is added, so a full line is 1023
// characters plus "\r\n" and may grow further when it is written as UTF-8.
constexpr std::size_t kMessageLineLimit = 1023;
constexpr std::size_t kFatalTextLimit = 511;
// Compared with ">", so a count of exactly 100 still lets its message through.
constexpr int kMaxCountedMessages = 100;
constexpr std::string_view kFatalPrefix = "QVTMAC-Error : ";

// QVTError takes the thread's last system error as its number; a compiler error has none.
const char* WithoutSystemError(const char* text) {
  // Runs while the base class argument is evaluated, so the number is already 0 when the QVTError
  // constructor starts.
  platform::SetLastError(0);
  return text;
}

// Pads with zeros after the sign up to min_digits; 0 asks for no padding. The 24-byte buffer is
// ample for the 20 digits of the largest 64-bit magnitude.
void AppendDecimal(std::string& out, std::int64_t n, int min_digits) {
  char digits[24];
  bool negative = n < 0;
  // Negates in unsigned arithmetic, because the smallest int64 value has no positive counterpart
  // and a signed negation would overflow.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
  (void)ec;
  if (negative) out += '-';
  for (int i = static_cast<int>(end - digits); i < min_digits; ++i) out += '0';
  out.append(digits, end);
}

}  // namespace

MacFatal::MacFatal(const char* text) : QVTError(WithoutSystemError(text), 0, 0) {}

void MessageArg::AppendAsText(std::string& out) const {
  switch (kind_) {
    case kText: out.append(text_); break;
    case kNumber: AppendDecimal(out, number_, 0); break;
    case kChar: out += static_cast<char>(number_); break;
  }
}

void MessageArg::AppendAsNumber(std::string& out) const {
  if (kind_ == kText) {
    out += '0';
  } else {
    AppendDecimal(out, number_, 0);
  }
}

void MessageArg::AppendAsChar(std::string& out) const {
  if (kind_ == kText) {
    if (!text_.empty()) out += text_.front();
  } else {
    out += static_cast<char>(number_);
  }
}

std::string FormatMessageText(std::string_view format, std::initializer_list<MessageArg> args) {
  std::string out;
  const MessageArg* next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // A conversion: optional width and precision digits, an optional "l", then s, d or c.
    std::size_t j = i + 1;
    // Only the precision is kept. Width digits before the dot are stepped over and have no effect.
    int precision = 0;
    while (j < format.size() && (format[j] >= '0' && format[j] <= '9')) ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        precision = precision * 10 + (format[j] - '0');
        ++j;
      }
    }
    if (j < format.size() && format[j] == 'l') ++j;
    char conversion = j < format.size() ? format[j] : '\0';
    // Only the "%" is copied and i stays put, so the loop then copies the following characters as
    // ordinary text: "%5x" comes out as "%5x".
    if (conversion != 's' && conversion != 'd' && conversion != 'c') {
      out += c;
      continue;
    }
    const MessageArg* arg = next != args.end() ? next++ : nullptr;
    if (arg != nullptr) {
      std::string piece;
      if (conversion == 's') arg->AppendAsText(piece);
      if (conversion == 'c') arg->AppendAsChar(piece);
      if (conversion == 'd') arg->AppendAsNumber(piece);
      if (conversion == 'd' && precision > 0) {
        // The sign does not count as a digit and zeros go in behind it: with "%4.4d", 7 becomes
        // "0007" and -7 becomes "-0007".
        bool negative = !piece.empty() && piece.front() == '-';
        std::size_t digits = piece.size() - (negative ? 1 : 0);
        if (digits < static_cast<std::size_t>(precision)) {
          piece.insert(negative ? 1 : 0, static_cast<std::size_t>(precision) - digits, '0');
        }
      }
      out += piece;
    }
    // Leaves i on the conversion letter; the loop's own increment then steps past it, also when
    // the argument was missing.
    i = j;
  }
  return out;
}

std::string TypePairText(std::int32_t first_type, std::int32_t second_type) {
  std::string text(dvcommon::TypeName(static_cast<dvcommon::TypeCode>(first_type)));
  text += '/';
  text += dvcommon::TypeName(static_cast<dvcommon::TypeCode>(second_type));
  return text;
}

int MacErrorList(int row, std::initializer_list<MessageArg> args) {
  if (row < 0 || row >= kMessageRowCount) row = msg::kUnknownError;
  const MessageRow& entry = kMessageTable[row];
  // Must come before the limit test below, so that the message being reported is included in the
  // count.
  if (entry.severity > kSeverityText) ++Compiler().total_errors;

  std::string line;
  if (const SourceFile* source = CurrentSource(); source != nullptr) {
    line = FormatMessageText("%s(%d) : ", {source->Name(), source->LineNumber()});
  }
  if (entry.severity != kSeverityText) {
    line += FormatMessageText("%s M%4.4d: ", {entry.severity == kSeverityWarning ? "warning" : "error",
                                               entry.number});
  }
  line += FormatMessageText(entry.format, args);
  if (line.size() > kMessageLineLimit) line.resize(kMessageLineLimit);

  // Tested before anything is written, so the message that passes the limit loses its own text.
  // Once the count is above 100, even an uncounted plain text throws here.
  if (Compiler().total_errors > kMaxCountedMessages) {
    MacFatalError("TotalErrors exceeds 100, stop compilation");
  }
  // The finished line goes in as an argument, not as the format, so a "%" from a symbol or file
  // name in it is not read as a conversion.
  if (entry.severity == kSeverityFatal) MacFatalErrorList("%s", {line});
  line += "\r\n";
  WriteCompilerText(ErrorFile, line);
  return entry.severity;
}

void MacFatalErrorList(std::string_view format, std::initializer_list<MessageArg> args) {
  std::string text(kFatalPrefix);
  text += FormatMessageText(format, args);
  // The limit includes the 15 characters of the prefix, which leaves 496 for the message itself.
  if (text.size() > kFatalTextLimit) text.resize(kFatalTextLimit);
  ++Compiler().total_errors;
  throw MacFatal(text.c_str());
}

}  // namespace dvclib
