// The bytes of a string of the string space, as a std::string, for the tests.
#pragma once

#include <cstddef>
#include <string>

#include "Qvtcom/base/sstring.h"

namespace sstringtest {

inline std::string Text(const SString& s) {
  return std::string(s.View());
}

}  // namespace sstringtest
