// Taking the table's lock byte. The platform layer never waits for a lock, so a refused
// lock is tried again after a short pause, up to the time limit; the pauses grow to
// 10 ms so a long wait costs little.
#include "dbase_server/table_lock.h"

#include <algorithm>

#include "platform/base/clock.h"

namespace dvxdb {

bool TableLock::Open(const std::string& native) {
  platform::OpenOptions options;
  options.write = true;
  if (file_.Open(native, options).ok()) return true;
  // A table that may only be read still takes shared locks.
  options.write = false;
  return file_.Open(native, options).ok();
}

void TableLock::Close() {
  Release();
  if (file_.is_open()) (void)file_.Close();
}

bool TableLock::Acquire(platform::LockKind kind, std::uint32_t timeout_ms) {
  if (!file_.is_open()) return false;
  if (kind == platform::LockKind::kExclusive && !file_.writable()) return false;
  const std::uint64_t start = platform::TickCount64();
  std::uint32_t pause = 1;
  for (;;) {
    platform::FileStatus status = file_.LockBytes(kTableLockOffset, 1, kind);
    if (status.ok()) {
      held_ = true;
      return true;
    }
    if (status.code() != platform::FileCode::kLockRefused) return false;
    if (platform::TickCount64() - start >= timeout_ms) return false;
    platform::SleepMilliseconds(pause);
    pause = std::min<std::uint32_t>(pause * 2, 10);
  }
}

void TableLock::Release() {
  if (!held_) return;
  held_ = false;
  (void)file_.UnlockBytes(kTableLockOffset, 1);
}

}  // namespace dvxdb
