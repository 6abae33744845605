// LiveObjects: a set of the addresses of live objects of one kind, under one lock, for
// checking a stored pointer that may outlive its object. Asking the set reads nothing
// through the pointer, so a pointer to a destroyed object (or an integer used as one) is
// refused safely, where calling a member through it would be undefined. Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "Qvtcom/export.h"

class QVTCOM_API LiveObjects {
 public:
  void Enter(const void* object);
  void Leave(const void* object);
  bool Contains(const void* object) const;

  // Runs check(object) under the set's lock when the object is in the set, so the object
  // cannot be destroyed (its destructor Leaves first) while check reads it.
  template <typename Check>
  bool ContainsAnd(const void* object, Check check) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return objects_.count(object) != 0 && check();
  }

  // For a holder that asks about the same object again and again (a run asks about its
  // parent window with every record): while no object has left the set since the last
  // positive answer, the object is still in it, and the answer comes without the lock.
  // seen is the holder's own (0 at first): the count of leaves at that answer.
  template <typename Check>
  bool ContainsAndSince(const void* object, std::uint64_t& seen, Check check) const {
    if (seen != 0 && leaves_.load(std::memory_order_acquire) == seen) return true;
    std::lock_guard<std::mutex> guard(mutex_);
    if (objects_.count(object) == 0 || !check()) {
      seen = 0;
      return false;
    }
    seen = leaves_.load(std::memory_order_relaxed);
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_set<const void*> objects_;  // guarded by mutex_
  // Objects that have left, counted from 1 so that 0 stays "never seen"; changed under
  // mutex_, read without it by ContainsAndSince.
  std::atomic<std::uint64_t> leaves_ = 1;
};
