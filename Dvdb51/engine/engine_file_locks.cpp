// EngineFile's record locks. Within the process the lock list tells owners apart and
// counts an owner's repeated locks; between processes (while the share flag is on) the
// first lock of a byte also takes the byte in the system. A file system without byte
// locks switches the share flag off for good, and the locks then hold in this process
// only, as they did where the previous generation met such a file system.
#include <algorithm>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/engine_file.h"

namespace dvdb51 {

EngineFile::LockEntry* EngineFile::find_lock(std::int64_t position) {
  const auto found = std::find_if(locks_.begin(), locks_.end(), [&](const LockEntry& entry) {
    return entry.position == position;
  });
  return found == locks_.end() ? nullptr : &*found;
}

int EngineFile::lock_count_of(std::int64_t position, LockOwnerId owner) const {
  for (const LockEntry& entry : locks_)
    if (entry.position == position && entry.owner == owner) return entry.count;
  return 0;
}

int EngineFile::lock_record(std::int64_t position, LockOwnerId owner) {
  if (const int opened = ensure_open(); opened != kOk) return opened;
  if (LockEntry* entry = find_lock(position)) {
    if (entry->owner != owner) return kLockedByOther;
    ++entry->count;
    return kOk;
  }
  if (position < 0 || position >= platform::kLockableLimit) return kSeekFailed;
  bool held_by_system = false;
  if (share_flag_) {
    const platform::FileStatus status = file_.LockBytes(position, 1);
    if (status.code() == platform::FileCode::kLocksUnsupported) {
      share_flag_ = false;
    } else if (!status.ok()) {
      return kLockedByOther;
    } else {
      held_by_system = true;
    }
  }
  locks_.push_back({position, owner, 1, held_by_system});
  return kOk;
}

int EngineFile::unlock_record(std::int64_t position, LockOwnerId owner) {
  if (const int opened = ensure_open(); opened != kOk) return opened;
  LockEntry* entry = find_lock(position);
  if (entry == nullptr) return kNotLocked;
  if (owner != nullptr) {
    if (entry->owner != owner) return kOk;
    if (--entry->count > 0) return kOk;
  }
  // A refused system unlock leaves the byte locked only until the handle closes; the
  // entry goes all the same, so the list never claims a lock it gave up.
  if (entry->held_by_system) (void)file_.UnlockBytes(position, 1);
  locks_.erase(locks_.begin() + (entry - locks_.data()));
  return kOk;
}

}  // namespace dvdb51
