// FileHandle's record locks: the handle's lock list and the system's byte locks.
//
// A lock entry stands for one locked byte of the handle. While the share flag is set, the
// first lock of a byte also takes the byte in the system, as an exclusive lock of this
// handle's open file: other handles (of this process too) and other processes are refused
// until the entry goes. A process that ends, also by a kill, closes its open files and
// with them every byte lock, so nothing stays locked behind it.
//
// Two Linux differences are handled here:
// - A handle opened for reading only cannot take exclusive byte locks; it takes shared
//   ones, which refuse and are refused by the exclusive locks of writers.
// - When the file system offers no byte locks for the file, that is an error: the locks
//   would otherwise hold in this process only, and other stations would write through.
//
// A handle whose share mode lets nobody else read the file (an exclusive open, as the table
// server and a reorganisation make) is the file's only open anywhere: the share mode
// refuses every other open, of this process, another process or another station, as long
// as this one lasts (platform/files/share_mode.cpp). Its locks are kept in the lock list
// alone; a byte lock in the system would exclude nobody and cost two calls per lock.
#include <cassert>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "Qvtdb/engine_errors.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/files/lock_names_internal.h"

namespace {

// The share bit that lets other opens read the file: every open reads, so without it the
// share mode refuses every other open.
constexpr unsigned kOthersMayRead = 1;

}  // namespace

struct FileHandle::LockEntry {
  DLink link;
  std::int64_t position = 0;
  int useCount = 0;
  const LockOwner* owner = nullptr;
  bool heldBySystem = false;  // the byte is locked in the system as well
  bool named = false;         // entered on the lock-name board (lock_names_internal.h)
};

FileHandle::LockEntry* FileHandle::FindLock(std::int64_t position) const {
  for (DLink* link = locks_.TopNode(); link != nullptr; link = link->NextLink()) {
    auto* entry = static_cast<LockEntry*>(link->Data());
    if (entry->position == position) return entry;
  }
  return nullptr;
}

bool FileHandle::WriteWithinOwnLock(std::int64_t position, int n) const {
  if (lockCount_ == 0 || lockReachUnit_ <= 0) return false;
  if (lockReachWholeFile_ && FindLock(0) != nullptr) return true;
  const std::int64_t unitStart = position - position % lockReachUnit_;
  return position + n <= unitStart + lockReachUnit_ && FindLock(unitStart) != nullptr;
}

int FileHandle::FLock(std::int64_t position, const LockOwner* owner) {
  return TakeLock(position, owner, false);
}

int FileHandle::FLockShared(std::int64_t position, const LockOwner* owner) {
  return TakeLock(position, owner, true);
}

int FileHandle::TakeLock(std::int64_t position, const LockOwner* owner, bool shared) {
  Touch(qvtdb::kOpFLock);
  if (LockEntry* entry = FindLock(position)) {
    if (entry->owner != owner) return 1;
    assert(entry->useCount > 0);  // a listed lock is held at least once by its owner
    ++entry->useCount;
    return 0;
  }
  bool heldBySystem = false;
  const bool othersMayOpen = (shareBits_ & kOthersMayRead) != 0;
  if (shareFlag_ && othersMayOpen) {
    const platform::LockKind kind = readOnly_ || shared ? platform::LockKind::kShared
                                                        : platform::LockKind::kExclusive;
    platform::FileStatus status = file_.LockBytes(position, 1, kind);
    if (status.code() == platform::FileCode::kLockRefused) return 1;
    if (!status.ok()) Raise(qvtdb::kOpFLock, qvtdb::kMsgNone, &status);
    heldBySystem = true;
    ++osLockCount_;
  }
  const bool named = heldBySystem && qvtdb::lock_names::Active();
  if (named) {
    qvtdb::lock_names::Held(file_.Id(), position, this,
                            owner != nullptr ? std::string(owner->name.View()) : std::string());
  }
  auto* entry = static_cast<LockEntry*>(spareLocks_.GetTop());
  if (entry != nullptr) {
    spareLocks_.Delete(&entry->link);
  } else {
    entry = new LockEntry;
  }
  entry->position = position;
  entry->owner = owner;
  entry->useCount = 1;
  entry->heldBySystem = heldBySystem;
  entry->named = named;
  locks_.Insert(entry, &entry->link);
  ++lockCount_;
  return 0;
}

int FileHandle::FUnlock(std::int64_t position, const LockOwner* owner) {
  // Every read releases the record read before, mostly never locked: with no lock held,
  // nothing is looked for, and the file counts as used by the read, not by this.
  if (lockCount_ == 0 && file_.is_open()) return kNotLocked;
  Touch(qvtdb::kOpFUnlock);
  LockEntry* entry = FindLock(position);
  if (entry == nullptr) return kNotLocked;
  if (owner != nullptr) {
    if (entry->owner != owner) return 0;
    if (entry->useCount > 1) {
      --entry->useCount;
      return 0;
    }
  }
  return ReleaseLock(entry);
}

int FileHandle::ReleaseLock(LockEntry* entry) {
  assert(lockCount_ > 0 && entry->useCount > 0);  // only a listed lock is released
  assert(!entry->heldBySystem || osLockCount_ > 0);  // each byte the system holds was counted
  int result = 0;
  if (entry->named) qvtdb::lock_names::Released(file_.Id(), entry->position, this);
  if (entry->heldBySystem) {
    platform::FileStatus status = file_.UnlockBytes(entry->position, 1);
    if (status.ok()) {
      --osLockCount_;
    } else {
      result = kUnlockFailed;
    }
  }
  locks_.Delete(&entry->link);
  spareLocks_.Insert(entry, &entry->link);
  --lockCount_;
  return result;
}

void FileHandle::FreeLockEntries() {
  while (auto* entry = static_cast<LockEntry*>(spareLocks_.GetTop())) {
    spareLocks_.Delete(&entry->link);
    delete entry;
  }
}

int FileHandle::FLock(const LockOwner* owner) { return FLock(osPosition_, owner); }

int FileHandle::FUnlock(const LockOwner* owner) { return FUnlock(osPosition_, owner); }

SString FileHandle::QueryLockOwner(std::int64_t position) {
  Touch(qvtdb::kOpFLock);
  const LockEntry* entry = FindLock(position);
  if (entry == nullptr) {
    // Another file object's lock, which the system holds without a name.
    std::string name;
    if (qvtdb::lock_names::Active() && qvtdb::lock_names::HolderOf(file_.Id(), position, &name))
      return SString(name.data(), static_cast<int>(name.size()));
    return SString();
  }
  if (entry->owner == nullptr) return SString();
  return entry->owner->name;
}

SString FileHandle::QueryFileLocks(const LockOwner* owner) {
  Touch(qvtdb::kOpNone);
  std::string text;
  if (owner == nullptr && qvtdb::lock_names::Active()) {
    // Every holder's, the other file objects' too (this handle's are on the board as well,
    // as far as the system holds them).
    for (const auto& [position, name] : qvtdb::lock_names::LocksOf(file_.Id())) {
      char at[32];
      std::snprintf(at, sizeof at, "%" PRId64 "\r\n", position);
      text += at;
      text += name;
      text += "\r\n";
    }
    return SString(text.data(), static_cast<int>(text.size()));
  }
  for (DLink* link = locks_.TopNode(); link != nullptr; link = link->NextLink()) {
    const auto* entry = static_cast<const LockEntry*>(link->Data());
    if (owner != nullptr && entry->owner != owner) continue;
    char position[32];
    std::snprintf(position, sizeof position, "%" PRId64 "\r\n", entry->position);
    text += position;
    if (entry->owner != nullptr)
      text.append(entry->owner->name.View());
    text += "\r\n";
  }
  return SString(text.data(), static_cast<int>(text.size()));
}

// A byte whose system unlock fails stays locked only until the handle closes; the entry
// goes all the same, so the handle's own list never claims a lock it gave up.
void FileHandle::UnlockHandle() {
  Touch(qvtdb::kOpUnlockHandle);
  while (auto* entry = static_cast<LockEntry*>(locks_.GetTop())) (void)ReleaseLock(entry);
}

void FileHandle::UnlockApplication(const LockOwner* owner) {
  Touch(qvtdb::kOpUnlockHandle);
  DLink* link = locks_.TopNode();
  while (link != nullptr) {
    auto* entry = static_cast<LockEntry*>(link->Data());
    link = link->NextLink();
    if (entry->owner == owner) (void)ReleaseLock(entry);
  }
}
