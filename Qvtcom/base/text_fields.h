// C text helpers on zero-terminated texts and on fixed-width, blank-padded fields (the
// layout of database records). They work in place or into a caller's buffer, which must
// hold width + 1 bytes where a width is given. Number fields are in text/number_field.h,
// searches in text/text_search.h, configuration lines in text/config_line.h.
#pragma once

#include "Qvtcom/export.h"

// 1 when text is null or holds nothing but blanks (code 32; a tab is not a blank).
QVTCOM_API int empty(const char* text);

// The integer in the first n characters of a field: each "-" sets the sign, digits are
// taken in, any other character (a blank, the zero) ends the scan. n <= 0 gives 0.
QVTCOM_API int midival(const char* text, int n);

// The last n characters of text (the text itself when it has n or fewer; the empty end
// of the text for n <= 0).
QVTCOM_API const char* right(const char* text, int n);
QVTCOM_API char* right(char* text, int n);

// Left-aligned field of width characters: at most width characters of source (not
// copied when dest is source), blanks up to width, a zero at index width. Returns dest.
QVTCOM_API char* leftbound(char* dest, const char* source, int width);

// Right-aligned field of width characters: the last characters of source with blanks in
// front, a zero at index width. dest may be source. Returns dest.
QVTCOM_API char* rightbound(char* dest, const char* source, int width);

// Copies source (unless it is dest) without its trailing blanks. Returns dest.
QVTCOM_API char* rtrim(char* dest, const char* source);

// Every blank becomes the digit 0, in place.
QVTCOM_API void fillnull(char* text);

// In place: a-z to A-Z, or A-Z to a-z; all other bytes stay. Return text.
QVTCOM_API char* upper(char* text);
QVTCOM_API char* lower(char* text);

// When field is at least as long as text, copies text (without its zero) into the
// middle of field, starting at index (field length - text length) / 2.
QVTCOM_API void center(char* field, const char* text);

// Copies source to dest, dropping every "\r" and writing "\r\n" for every "\n";
// zero-terminates and returns the number of characters written (without the zero).
// dest needs room for twice the length of source plus one.
QVTCOM_API int LFToCRLF(const char* source, char* dest);

// 0-based index of the dot that starts the extension of a file name, -1 when there is
// none: the search runs back from the end and stops at "\\", "/" or ":"; a dot at index 0
// does not count.
QVTCOM_API int FindExtension(const char* name);
