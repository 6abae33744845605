// The breakpoint text: one line per breakpoint, "\r\n" between lines. A line names a
// source line ("12,KUNDE.DV": line 12 of KUNDE.DV) or a function ("MacMain": any line
// whose leading field is not a number other than 0). These are the text operations;
// which lines become patched breakpoints is breakpoint_table.h. Texts are 1252 bytes.
// Not thread-safe: the session (debug_session.h) holds its lock around them.
#pragma once

#include <string>
#include <string_view>

#include "debugger/export.h"

namespace dvdebug {

// The part of `text` before the first delimiter character; `text` keeps what follows
// that character, without a "\n" right after it (so "\r\n" is one line end). No
// delimiter: the whole text, and `text` becomes empty. An empty text gives "".
DVDEBUG_API std::string NextToken(std::string& text, std::string_view delimiters = "\r\n");

// The part of a path after its last backslash, or the whole path.
DVDEBUG_API std::string FileNameOnly(std::string_view path);

// The 1252 upper-case form.
DVDEBUG_API std::string UpperText(std::string_view text);

// The value of a field's leading decimal digits (blanks and a sign before them allowed);
// 0 when it does not begin with a number. Values beyond INT saturate.
DVDEBUG_API int LeadingNumber(std::string_view field);

// One breakpoint line taken apart: the number field's value, the bare upper-case source
// file after the comma, and, when the value is 0, the number field as a function name.
// `present` is false for a line whose number field is empty (skipped).
struct BreakpointLine {
  bool present = false;
  int line = 0;
  std::string file;
  std::string function;
};
DVDEBUG_API BreakpointLine ParseBreakpointLine(std::string line);

// The operations of the source window's menu; `source` is the bare upper-case name of the
// file of the last stop.
DVDEBUG_API bool HasBreakpointAtLine(const std::string& text, int line, std::string_view source);
DVDEBUG_API void AddBreakpointAtLine(std::string& text, int line, std::string_view source);
DVDEBUG_API void RemoveBreakpointAtLine(std::string& text, int line, std::string_view source);

// The operations of the hosts, on whole lines.
DVDEBUG_API bool HasBreakpointText(const std::string& text, std::string_view line);
DVDEBUG_API void AddBreakpointText(std::string& text, std::string_view line);
DVDEBUG_API void RemoveBreakpointText(std::string& text, std::string_view line);

}  // namespace dvdebug
