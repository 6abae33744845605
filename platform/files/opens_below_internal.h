// File::Open's side of OpensBelow (opens_below.h).
#pragma once

#include <string>

namespace platform {

// Whether the calling thread's opens are confined now.
bool OpensConfined();
// Opens the native path below the thread's root: open(2)'s result, or the error number
// negated (-EXDEV for a path outside the root). REQUIRES: OpensConfined().
int OpenBelowRoot(const std::string& native, int flags, unsigned mode);

}  // namespace platform
