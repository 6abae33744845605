// Small helpers of the document operations on field texts: the number a field text
// holds and a message with its "%s" filled in.
#pragma once

#include <cstdlib>

#include "Qvtappl/tools/tools_string.h"

namespace qvtdocs {

inline int FieldNumber(const CString& text) { return std::atoi(text.c_str()); }

inline CString FillIn(const char* format, const CString& value) {
  CString out(format);
  if (const std::size_t at = out.find("%s"); at != CString::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace qvtdocs
