// Running another program in place of this process (for a program that hands its whole
// run to a twin, as dvr does to its shared-linked twin).
#pragma once

#include <string>

#include "platform/export.h"

namespace platform {

// Runs the program at `native_path` in place of this process, with `argv` (null-ended)
// as its arguments; returns only when it cannot, with the system's error number.
PLATFORM_API int ReplaceProgram(const std::string& native_path, char** argv);

}  // namespace platform
