// LiveObjects: a set of the addresses of live objects of one kind, under one lock, for
// checking a stored pointer that may outlive its object. Asking the set reads nothing
// through the pointer, so a pointer to a destroyed object (or an integer used as one) is
// refused safely, where calling a member through it would be undefined. Thread-safe.
#pragma once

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

 private:
  mutable std::mutex mutex_;
  std::unordered_set<const void*> objects_;  // guarded by mutex_
};
