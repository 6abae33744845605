// Searches in zero-terminated texts: exact (instr) and approximate (alike), the latter
// for finding names that users type with a few characters wrong or missing.
#pragma once

#include "Qvtcom/export.h"

// The first occurrence of sought in text; null when absent, when sought is empty or
// longer than text. Ignoring case compares each byte with bit 5 (value 32) set on both
// sides, so letters match either case (and some punctuation pairs too, as always).
QVTCOM_API const char* instr(const char* text, const char* sought, bool ignore_case);
QVTCOM_API char* instr(char* text, const char* sought, bool ignore_case);

// Approximate search with a tolerance t. Walks sought character by character through
// text, looking for each at most t + 1 places ahead; more than t misses end an attempt,
// and a failed attempt starts again t + 1 places further on. Returns the 1-based
// position after the last matched character of the first attempt with fewer than t + 1
// misses, or 0. Ignoring case compares upper-cased 1252 bytes.
QVTCOM_API int alike(const char* text, const char* sought, int tolerance, bool ignore_case);
