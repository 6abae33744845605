// The next definition of a symbol after the library that asks: for a library that
// exports functions under the names of functions of a library loaded before it and
// calls those. Inline on purpose: the search starts after the library whose code makes
// the call, so the call must be compiled into the asking library itself.
#pragma once

#include <dlfcn.h>

namespace platform {

// The address of the next definition of `name` after the calling library; null when
// there is none.
inline void* NextSymbolAfterCaller(const char* name) { return ::dlsym(RTLD_NEXT, name); }

}  // namespace platform
