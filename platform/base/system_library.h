// A system library opened by its run-time name at the first use, for calls a program
// makes only sometimes (printing, message authentication, foreign calls, the real
// functions): a program that makes none of them does not load the library at its start.
// The library stays loaded for the rest of the process.
#pragma once

#include "platform/export.h"

namespace platform {

// The library of run-time name `file`; throws std::runtime_error naming `what` (the
// library as the user knows it) and the loader's reason when it cannot be loaded.
PLATFORM_API void* OpenSystemLibrary(const char* file, const char* what);

// The address of `name` in `library`; throws std::runtime_error naming `what` and the
// missing name when the library lacks it.
PLATFORM_API void* SystemLibrarySymbol(void* library, const char* name, const char* what);

// Binds *function (a function or data pointer) to `name` in `library`.
template <typename T>
void BindSystemCall(void* library, const char* name, T* function, const char* what) {
  *function = reinterpret_cast<T>(SystemLibrarySymbol(library, name, what));
}

}  // namespace platform
