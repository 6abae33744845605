// What a wait with a time-out gives back, shared by events, semaphores and processes.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

enum class WaitResult {
  kSignalled,  // the object was signalled (or the process ended) within the time-out
  kTimedOut,   // the time-out passed first
  kFailed,     // the wait itself failed (process waits only; see LastError)
};

// Time-out of a wait in milliseconds; kInfinite waits without limit.
using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds kInfinite = Milliseconds::max();

}  // namespace platform
