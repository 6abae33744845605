// Record locks of a record file: FileHandle's one-byte locks with the engine's active
// wait. A refused lock is tried again every 200 ms; after the eleventh refusal (about two
// seconds) the program's lock-wait call-back takes over and its result is the lock's.
// Without a call-back the wait has no end, as the header lock needs.
#include "Qvtdb/records/lfile_lock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/records/lfile.h"

namespace {

constexpr int kRefusalsBeforeCallBack = 11;

void PauseBetweenAttempts() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

std::atomic<qvtdb::LockRetryPause> g_pause{&PauseBetweenAttempts};

}  // namespace

namespace qvtdb {

LockRetryPause SetLockRetryPause(LockRetryPause pause) {
  return g_pause.exchange(pause != nullptr ? pause : &PauseBetweenAttempts);
}

}  // namespace qvtdb

int LFile::Lock(std::int64_t position, const LockOwner* owner) {
  for (int refusals = 1; FLock(position, owner) != 0; ++refusals) {
    if (refusals >= kRefusalsBeforeCallBack) {
      if (const RecordLockWait call_back = qvtdb::RecordLockWaitCallback())
        return call_back(this, position, owner);
    }
    g_pause.load()();
  }
  return 0;
}

int LFile::Unlock(const LockOwner* owner) { return FUnlock(0, owner); }
