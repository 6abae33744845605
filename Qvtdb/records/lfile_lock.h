// The pause between two attempts of a refused record lock (LFile::Lock): 200 ms. Tests
// replace it, to count the attempts of a lock wait without spending seconds in it.
//
// The bound of a thread's lock waits: a thread that serves a client over the network has
// no user to ask when a lock stays refused (a program's lock-wait call-back asks one), and
// a wait without end would freeze the table for every other client. Within a bound the
// wait gives up after the bound's time, as a call-back that gives up does: the lock is
// refused (1), and an operation that needed the header lock raises "Record nicht
// gesperrt" with nothing changed.
#pragma once

#include <chrono>
#include <optional>

#include "Qvtdb/export.h"

namespace qvtdb {

using LockRetryPause = void (*)();

// Installs `pause` (null: the 200 ms pause again) and returns the one installed before.
// Thread-safe; meant for tests and their child processes.
QVTDB_API LockRetryPause SetLockRetryPause(LockRetryPause pause);

// Bounds the lock waits of the calling thread to `limit` while it lives (nested bounds:
// the innermost counts). Threads without one wait as ld_init's call-back decides.
class QVTDB_API LockWaitBound {
 public:
  explicit LockWaitBound(std::chrono::milliseconds limit);
  ~LockWaitBound();
  LockWaitBound(const LockWaitBound&) = delete;
  LockWaitBound& operator=(const LockWaitBound&) = delete;

 private:
  std::optional<std::chrono::milliseconds> outer_;
};

// The calling thread's bound, if it has one.
QVTDB_API std::optional<std::chrono::milliseconds> CurrentLockWaitBound();

}  // namespace qvtdb
