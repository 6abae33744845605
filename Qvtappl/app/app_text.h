// Small text helpers of the application base: names of tables, aliases and sets are
// compared in lower case, and set and job texts are split at their first separator.
#pragma once

#include <cctype>

#include "Qvtappl/tools/tools_string.h"

namespace baseapp {

inline CString Lower(CString text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The part of text before the first occurrence of c (all of it when there is none).
inline CString Before(const CString& text, char c) { return text.substr(0, text.find(c)); }

}  // namespace baseapp
