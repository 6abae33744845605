// Every message of the compiler goes through MacError with a row of the message table
// (message_table.h); fatal errors end the compile through MacFatalError, which throws
// MacFatal. Recoverable errors inside the parser are followed by SkipError, which the
// statement driver catches to resume at the next ";".
//
// A message line reads "PROG.DV(12) : error M1019: Symbol not defined -> COUNTER" and
// ends with "\r\n"; the source prefix is left out while no source is current.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Dvclib/base/message_table.h"
#include "Dvclib/export.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/text_or_empty.h"

namespace dvclib {

// The fatal compiler error: its text is the whole message ("QVTMAC-Error : ..."), its
// class and code are 0.
class DVCLIB_API MacFatal : public QVTError {
 public:
  explicit MacFatal(const char* text);
};

// Thrown after a recoverable error to skip the rest of the statement.
struct DVCLIB_API SkipError {};

// One argument of a message format: a text for "%s", a number for "%d" and "%ld", a
// character for "%c". An argument of another kind is shown in the requested form (a
// number as decimal text, a character as its code), so a wrong argument never misreads.
class MessageArg {
 public:
  MessageArg(std::string_view text) : kind_(kText), text_(text) {}  // NOLINT: implicit
  MessageArg(const char* text) : kind_(kText), text_(platform::TextOrEmpty(text)) {}  // NOLINT
  MessageArg(const std::string& text) : kind_(kText), text_(text) {}  // NOLINT
  MessageArg(char c) : kind_(kChar), number_(static_cast<unsigned char>(c)) {}  // NOLINT
  MessageArg(int n) : kind_(kNumber), number_(n) {}  // NOLINT
  MessageArg(long n) : kind_(kNumber), number_(n) {}  // NOLINT
  MessageArg(long long n) : kind_(kNumber), number_(n) {}  // NOLINT

  void AppendAsText(std::string& out) const;
  void AppendAsNumber(std::string& out) const;
  void AppendAsChar(std::string& out) const;

 private:
  enum Kind { kText, kNumber, kChar };
  Kind kind_;
  std::string_view text_;
  std::int64_t number_ = 0;
};

// Fills a message format with its arguments: "%s", "%d", "%ld", "%c" take the next
// argument ("%d" also with a width and precision, "%4.4d"); "%%" is one percent sign. A
// missing argument counts as empty; any other "%" stays as it is.
DVCLIB_API std::string FormatMessageText(std::string_view format,
                                         std::initializer_list<MessageArg> args);

// The argument of row 17 ("Different Data Types %s"): the two type names joined by "/".
DVCLIB_API std::string TypePairText(std::int32_t first_type, std::int32_t second_type);

// Reports a row of the message table; returns its severity. A counted message (severity
// above 0) raises the current state's total_errors; the 101st counted message of a compile
// and every severity-4 row throw MacFatal instead of writing a line. While no error stream is set, lines are
// counted but not written. A row outside the table is reported as row 0.
DVCLIB_API int MacErrorList(int row, std::initializer_list<MessageArg> args);

template <typename... Args>
int MacError(int row, const Args&... args) {
  return MacErrorList(row, {MessageArg(args)...});
}

// Counts one more error and throws MacFatal with "QVTMAC-Error : " and the filled format
// (cut to 511 characters). Never returns.
[[noreturn]] DVCLIB_API void MacFatalErrorList(std::string_view format,
                                                std::initializer_list<MessageArg> args);

template <typename... Args>
[[noreturn]] void MacFatalError(std::string_view format, const Args&... args) {
  MacFatalErrorList(format, {MessageArg(args)...});
}

}  // namespace dvclib
