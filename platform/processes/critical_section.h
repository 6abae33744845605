// A re-entrant lock in the manner of a Windows critical section: the thread that holds
// it may enter again, and must leave as often as it entered.
#pragma once

#include <mutex>

#include "platform/export.h"

namespace platform {

class PLATFORM_API CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  // True when the lock is now held by the caller (also when it held it already).
  [[nodiscard]] bool TryEnter() { return mutex_.try_lock(); }
  // REQUIRES: the calling thread holds the lock.
  void Leave() { mutex_.unlock(); }

  // For std::lock_guard and std::unique_lock.
  void lock() { Enter(); }
  bool try_lock() { return TryEnter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a critical section for the life of a scope.
class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~CriticalSectionGuard() { section_.Leave(); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

 private:
  CriticalSection& section_;
};

}  // namespace platform
