// The key text of an application definition, line by line: one line per key path, the
// key's field symbols joined by "+", a comma, then attribute letters (compared in lower
// case; "n" marks a key that takes no part in the mask's keys). Pure functions.
#pragma once

#include <cstdint>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

struct QVTAPPL_API KeyTextLine {
  CString symbols;     // the part before the first comma
  CString attributes;  // the part after it

  // True when the attributes hold "n" or "N".
  bool IsExcluded() const;
  // The symbols split at "+" (one empty symbol for an empty symbols part).
  std::vector<CString> Symbols() const;
  // The first symbol.
  CString FirstSymbol() const;
};

// Line n (from 1) of the key text; a line the text does not have is empty. Carriage
// return and line feed together end one line.
QVTAPPL_API KeyTextLine KeyTextLineAt(const CString& keyText, std::int32_t n);

// The first count lines of the key text, at most as many as the text has.
QVTAPPL_API std::vector<KeyTextLine> KeyTextLines(const CString& keyText, std::int32_t count);
