// The engine's small file and text helpers of the descriptor readers: BLOAD (a whole file
// into memory), read_line (the next line of a text) and read_genline (the next line of a
// text descriptor split into comma-separated values). Errors go out through report_message
// (Dvdb51/engine/engine.h), which throws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Dvdb51/export.h"

namespace dvdb51 {

// Loads the file at path (read-only, shared with everyone), at most max_length bytes (0:
// all): false when the file does not open; "BLOAD : Lesefehler in <path>\n" when fewer
// bytes can be read than its length promised; "Nicht genug Speicherplatz (alloc (<n>))"
// when its bytes do not fit in memory.
[[nodiscard]] DVDB51_API bool BLOAD(const std::string& path, std::size_t max_length,
                                    std::string* bytes);

// The next line of *text (at most max_length characters kept) without its carriage return
// and line feed; the text is advanced past it. 0, or -1 at the end of the text or at a line
// that starts with the end-of-file character 0x1A.
DVDB51_API int read_line(std::string_view* text, std::size_t max_length, std::string* line);

// One value of a descriptor line: its text and the integer its text begins with.
struct GenValue {
  std::string text;
  int number = 0;
};

// Reads the line at the start of *text, which ends at a carriage return (a line feed after
// it is skipped too), into n values and advances *text past it. A line that starts with
// 0x1A or runs to the end of the text: "EOF in read_genline ()"; a quoted value without its
// closing quote: "Syntaxerror DSC-File"; another number of values: "Fehler Anzahl
// Argumente in read_genline ()".
DVDB51_API void read_genline(std::string_view* text, std::vector<GenValue>* values, int n);

// The integer a text begins with (blanks, a sign, digits), as the descriptors mean it;
// values beyond the int range are cut to it.
DVDB51_API int leading_number(std::string_view text);

}  // namespace dvdb51
