// Semaphore over std::mutex and std::condition_variable.
#include "platform/processes/semaphore.h"

#include <cassert>
#include <cerrno>

#include "platform/base/last_error.h"

namespace platform {

Semaphore::Semaphore(std::int32_t initial_count, std::int32_t maximum_count)
    : maximum_(maximum_count), count_(initial_count) {
  assert(maximum_count > 0 && initial_count >= 0 && initial_count <= maximum_count);
}

bool Semaphore::Release(std::int32_t count, std::int32_t* previous_count) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Stored before the checks, so a refused call reports the count too.
  if (previous_count != nullptr) *previous_count = count_;
  if (count <= 0) {
    SetLastError(EINVAL);
    return false;
  }
  // Subtracting cannot overflow, as count_ stays within 0 and maximum_; count_ + count could. With
  // maximum 5 and count_ 3, a count of 3 exceeds 2 and is refused.
  if (count > maximum_ - count_) {
    SetLastError(EOVERFLOW);
    return false;
  }
  count_ += count;
  if (count == 1) {
    available_.notify_one();
  } else {
    // Wakes every waiter; those that find the units already taken fail the free_unit test and
    // sleep again.
    available_.notify_all();
  }
  return true;
}

WaitResult Semaphore::Wait(Milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto free_unit = [this] { return count_ > 0; };
  if (timeout == kInfinite) {
    available_.wait(lock, free_unit);
  } else if (timeout.count() <= 0) {
    // A poll: a wait that is over at once would still be a system call and a switch.
    if (!free_unit()) return WaitResult::kTimedOut;
  } else if (!available_.wait_for(lock, timeout, free_unit)) {
    return WaitResult::kTimedOut;
  }
  // Each path here saw count_ > 0 under the lock still held, so the count cannot drop below 0.
  --count_;
  return WaitResult::kSignalled;
}

std::int32_t Semaphore::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

}  // namespace platform
