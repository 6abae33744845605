// What the system tells of a running process by its pid: whether it still runs, when it
// started (so that a reused pid is not taken for its ended predecessor) and under which
// account. Read from /proc/<pid>/stat; a zombie counts as ended.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "platform/export.h"

namespace platform {

struct ProcessState {
  bool running = false;
  std::uint64_t start_ticks = 0;  // clock ticks after boot
  bool start_time_known = false;
};

// Free of stream objects and locales: start-up reads its own entry.
PLATFORM_API ProcessState ReadProcessState(std::uint32_t pid);

// The account this process runs under (its effective one) and its own pid.
PLATFORM_API uid_t ThisAccount();
PLATFORM_API pid_t ThisProcessId();

// True when the process `pid` runs under `account` and started at `start_ticks`.
PLATFORM_API bool ProcessRunsAs(std::uint32_t pid, std::uint64_t start_ticks, uid_t account);

}  // namespace platform
