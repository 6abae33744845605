// The search pattern of the run time and the table selections: a pattern is compiled
// into a small byte program held by the library (one pattern per process at a time) and
// then run against texts by a backtracking matcher.
//
// Pattern syntax: "^" start of text, "$" end of line, "?" any character but a line feed,
// "*" "+" "-" after an element: zero or more, one or more, zero or one of it; ":" with
// " ", "a", "d" or "n": a control character or blank (codes 1-32), a letter, a digit, a
// letter or digit; "[...]" and "[^...]" sets with ranges "a-z"; "\" takes the next
// character literally; every other character stands for itself. Letters and digits are
// the ASCII ones.
//
// Thread safety: calls are serialised, but the compiled program is shared by the whole
// process, so a thread that compiles and then matches must not be interleaved with
// another thread's compilation.
#pragma once

#include "Qvtcom/export.h"

// Compiles pattern as the current search pattern; with ignore_case nonzero its letters
// are stored in lower case. Returns 0. Throws QVTError "Fehler in Suchbegriff" on a
// syntax error and "REGEX : Pattern too complex" when the program does not fit (both
// class 0, code 0); the previous program is then no longer valid.
QVTCOM_API int regex_compile(const char* pattern, int ignore_case);

// 1 when the current search pattern matches text at some position, else 0. With
// lower_case nonzero the letters A-Z of text are lower-cased first. A line feed is
// appended to text, so "$" matches at its end. Texts of any length are searched. Without
// a valid compiled pattern (none compiled yet, or the last compilation failed) gives 0.
QVTCOM_API int regex_match(const char* text, int lower_case);
