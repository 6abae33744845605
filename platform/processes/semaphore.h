// A counting semaphore with a maximum, in the manner of a Windows semaphore: Wait takes
// one unit (waiting while the count is 0), Release gives units back, and a Release that
// would raise the count above the maximum is refused and changes nothing.
// All members are thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/export.h"
#include "platform/processes/wait.h"

namespace platform {

class PLATFORM_API Semaphore {
 public:
  // REQUIRES: 0 <= initial_count <= maximum_count, maximum_count > 0.
  Semaphore(std::int32_t initial_count, std::int32_t maximum_count);
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Adds count units and wakes as many waiters. False (nothing changed) when count is
  // not positive or the result would exceed the maximum. previous_count, when given,
  // receives the count before the call.
  [[nodiscard]] bool Release(std::int32_t count = 1, std::int32_t* previous_count = nullptr);

  WaitResult Wait(Milliseconds timeout = kInfinite);
  // Takes a unit when one is free, without waiting.
  [[nodiscard]] bool TryWait() { return Wait(Milliseconds(0)) == WaitResult::kSignalled; }

  std::int32_t Count() const;
  std::int32_t Maximum() const { return maximum_; }

 private:
  const std::int32_t maximum_;
  mutable std::mutex mutex_;
  std::condition_variable available_;
  std::int32_t count_;  // guarded by mutex_
};

}  // namespace platform
