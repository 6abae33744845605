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

// The native folder of the running program file, without a trailing slash; empty when
// the system cannot tell.
PLATFORM_API std::string ProgramFolder();

}  // namespace platform
