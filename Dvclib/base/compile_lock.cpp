// The compile lock: never destroyed, so that a compile still running on another thread
// at the process's end does not meet a destroyed mutex.
#include "Dvclib/base/compile_lock.h"

namespace dvclib {

namespace {

std::recursive_mutex& CompileMutex() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

}  // namespace

CompileLock::CompileLock() : held_(CompileMutex()) {}

CompileLock::~CompileLock() = default;

}  // namespace dvclib
