// Small helpers of the document operations on field texts: the number a field text
// holds and a message with its "%s" filled in.
#pragma once

#include <cstdlib>

#include "Qvtappl/tools/tools_string.h"

namespace qvtdocs {

inline int FieldNumber(const CString& text) { return std::atoi(text.c_str()); }

// A number text without the blanks a number field pads it with.
inline CString TrimmedNumber(const CString& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == CString::npos) return CString();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline CString FillIn(const char* format, const CString& value) {
  CString out(format);
  if (const std::size_t at = out.find("%s"); at != CString::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace qvtdocs
