// Record locks of a record file: FileHandle's one-byte locks with the engine's active
// wait. A refused lock counts one refusal per 200 ms; after the eleventh refusal (about
// two seconds) the program's lock-wait call-back takes over and its result is the lock's.
// Without a call-back the wait has no end, as the header lock needs.
//
// Within each 200 ms the lock is tried again after short, growing pauses (from 50 us up
// to 8 ms): the header lock is held for microseconds, and writers of one table that slept
// a whole 200 ms at each meeting lost most of their time asleep. The call-back still
// comes after the same two seconds.
//
// A thread under a LockWaitBound (the table server's connections) never reaches the
// call-back: its wait ends with a refusal once the bound has passed.
#include "Qvtdb/records/lfile_lock.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <thread>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/records/lfile.h"

namespace {

constexpr int kRefusalsBeforeCallBack = 11;

constexpr auto kAttemptInterval = std::chrono::milliseconds(200);
constexpr auto kFirstRetry = std::chrono::microseconds(50);
constexpr auto kLongestRetry = std::chrono::milliseconds(8);

void PauseBetweenAttempts() { std::this_thread::sleep_for(kAttemptInterval); }

std::atomic<qvtdb::LockRetryPause> g_pause{&PauseBetweenAttempts};

thread_local std::optional<std::chrono::milliseconds> t_wait_bound;

}  // namespace

namespace qvtdb {

LockRetryPause SetLockRetryPause(LockRetryPause pause) {
  return g_pause.exchange(pause != nullptr ? pause : &PauseBetweenAttempts);
}

LockWaitBound::LockWaitBound(std::chrono::milliseconds limit) : outer_(t_wait_bound) {
  t_wait_bound = limit;
}

LockWaitBound::~LockWaitBound() { t_wait_bound = outer_; }

std::optional<std::chrono::milliseconds> CurrentLockWaitBound() { return t_wait_bound; }

}  // namespace qvtdb

bool LFile::LockWithinInterval(std::int64_t position, const LockOwner* owner, bool shared) {
  auto attempt = [&] {
    return (shared ? handle_.FLockShared(position, owner) : handle_.FLock(position, owner)) == 0;
  };
  const qvtdb::LockRetryPause pause = g_pause.load();
  if (pause != &PauseBetweenAttempts) {
    pause();  // a test's pause: one attempt per pause
    return attempt();
  }
  const auto end = std::chrono::steady_clock::now() + kAttemptInterval;
  auto retry = std::chrono::duration_cast<std::chrono::microseconds>(kFirstRetry);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return attempt();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(retry, end - now));
    if (attempt()) return true;
    retry = std::min<std::chrono::microseconds>(retry * 2, kLongestRetry);
  }
}

int LFile::Lock(std::int64_t position, const LockOwner* owner) {
  return LockWaiting(position, owner, false);
}

int LFile::LockWaiting(std::int64_t position, const LockOwner* owner, bool shared) {
  if ((shared ? handle_.FLockShared(position, owner) : handle_.FLock(position, owner)) == 0)
    return 0;
  const std::optional<std::chrono::milliseconds> bound = t_wait_bound;
  const auto give_up =
      std::chrono::steady_clock::now() + bound.value_or(std::chrono::milliseconds{0});
  for (int refusals = 1;; ++refusals) {
    if (bound.has_value()) {
      if (std::chrono::steady_clock::now() >= give_up) return 1;
    } else if (refusals >= kRefusalsBeforeCallBack) {
      if (const RecordLockWait call_back = qvtdb::RecordLockWaitCallback())
        return call_back(this, position, owner);
    }
    if (LockWithinInterval(position, owner, shared)) return 0;
  }
}

int LFile::Unlock(const LockOwner* owner) {
  // A null owner would release the lock whoever holds it: the header lock goes only with
  // the owner that took it.
  assert(owner != nullptr);
  return handle_.FUnlock(0, owner);
}
