// Helpers for field texts: the text-line marker, the free-article marker and the number
// in parentheses. Pure functions over their arguments and the atomic fartikel.
#pragma once

#include <atomic>

#include "Qvtappl/export.h"

// The free-article mode (0, 1 or 2). 0 when the library loads; no program changes it.
extern QVTAPPL_API std::atomic<int> fartikel;

// True when the first character is "t" or "T" and the rest is empty or blanks.
QVTAPPL_API bool is_text(const char* text);
// 0 unless the first character is a lower-case "f". After an "f": mode 0 gives 1 when
// the rest is empty or blanks, else 0; mode 1 gives 1; mode 2 gives 1 when the rest is
// empty or blanks, else 2.
QVTAPPL_API int is_free(const char* text);
// The integer after "(" when the text begins with "(" and ends with ")", else 0.
QVTAPPL_API int fninhalt(const char* text);
