// The process's environment and where its program file lies: the only place that reads
// environment variables, so callers outside this layer never call getenv themselves.
#pragma once

#include <optional>
#include <string>

#include "platform/export.h"

namespace platform {

// The value of an environment variable; nullopt when it is not set (an empty value is
// set). Bytes as the environment holds them.
PLATFORM_API std::optional<std::string> EnvironmentVariable(const std::string& name);

// Sets an environment variable of this process, or removes it for nullopt; false
// (LastError) for a name that is empty or holds '='. Other threads must not read the
// environment meanwhile (the C library's rule), so call it at start-up or in tests.
PLATFORM_API bool SetEnvironmentVariable(const std::string& name,
                                         const std::optional<std::string>& value);

// The native folder of the running program file, without a trailing slash; empty when
// the system cannot tell.
PLATFORM_API std::string ProgramFolder();

}  // namespace platform
