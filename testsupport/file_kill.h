// A file seam (platform/files/file_system_calls.h) that lets a test "kill" a save at each of
// its steps: the n-th call that changes something on the disk (an open that may create or
// write, a write, truncate, allocate, sync, rename, delete or folder sync) and every call
// after it fail as if the process had died there; closes still close, as the system
// closes a dead process's files. ForEveryKill runs a save once per such step.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_system_calls.h"

namespace testsupport {

class KillingFileCalls : public platform::FileSystemCalls {
 public:
  // Kills at the n-th changing call (1 for the first); 0: never. Without `real_syncs` a
  // sync counts as a step but does not wait for the disk: for tests that run a save
  // hundreds of times and look only at what a kill leaves, not at power cuts.
  explicit KillingFileCalls(int kill_at, bool real_syncs = true) : kill_at_(kill_at), real_syncs_(real_syncs) {}

  bool killed() const { return killed_; }
  int changing_calls() const { return changes_; }

  int Open(const char* path, int flags, unsigned mode) override {
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 ? Dies() : killed_) return -EIO;
    const int os_file = FileSystemCalls::Open(path, flags, mode);
    if (os_file >= 0 && (flags & O_EXCL) != 0) created_.emplace_back(path);
    return os_file;
  }
  // The files this seam saw made new (exclusively): a killed save's new files.
  const std::vector<std::string>& created() const { return created_; }
  std::int64_t ReadAt(int f, void* dst, std::size_t n, std::int64_t offset) override {
    return killed_ ? -EIO : FileSystemCalls::ReadAt(f, dst, n, offset);
  }
  std::int64_t WriteAt(int f, const void* src, std::size_t n, std::int64_t offset) override {
    return Dies() ? -EIO : FileSystemCalls::WriteAt(f, src, n, offset);
  }
  std::int64_t Size(int f) override { return killed_ ? -EIO : FileSystemCalls::Size(f); }
  int Truncate(int f, std::int64_t size) override {
    return Dies() ? -EIO : FileSystemCalls::Truncate(f, size);
  }
  int Sync(int f) override {
    if (Dies()) return -EIO;
    return real_syncs_ ? FileSystemCalls::Sync(f) : 0;
  }
  int Allocate(int f, std::int64_t size) override {
    return Dies() ? -EIO : FileSystemCalls::Allocate(f, size);
  }
  int AllocateBlocks(int f, std::int64_t offset, std::int64_t length, bool keep) override {
    return Dies() ? -EIO : FileSystemCalls::AllocateBlocks(f, offset, length, keep);
  }
  int OpenAt(int folder, const char* name, int flags, unsigned mode) override {
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 ? Dies() : killed_) return -EIO;
    return FileSystemCalls::OpenAt(folder, name, flags, mode);
  }
  int Rename(const char* from, const char* to) override {
    return Dies() ? -EIO : FileSystemCalls::Rename(from, to);
  }
  int RenameAt(int folder, const char* from, const char* to) override {
    return Dies() ? -EIO : FileSystemCalls::RenameAt(folder, from, to);
  }
  int Unlink(const char* path) override { return Dies() ? -EIO : FileSystemCalls::Unlink(path); }
  int UnlinkAt(int folder, const char* name) override {
    return Dies() ? -EIO : FileSystemCalls::UnlinkAt(folder, name);
  }
  int SyncFolder(const char* folder) override {
    if (Dies()) return -EIO;
    return real_syncs_ ? FileSystemCalls::SyncFolder(folder) : 0;
  }
  int SetLock(int f, platform::ByteLock lock, std::int64_t offset, std::int64_t length) override {
    return killed_ ? -EIO : FileSystemCalls::SetLock(f, lock, offset, length);
  }
  int TestLock(int f, platform::ByteLock lock, std::int64_t offset, std::int64_t length) override {
    return killed_ ? -EIO : FileSystemCalls::TestLock(f, lock, offset, length);
  }

 private:
  // Counts a changing call; true when the process is dead by now.
  bool Dies() {
    if (killed_) return true;
    ++changes_;
    killed_ = kill_at_ > 0 && changes_ >= kill_at_;
    return killed_;
  }

  std::vector<std::string> created_;
  int kill_at_;
  bool real_syncs_;
  int changes_ = 0;
  bool killed_ = false;
};

// Syncs that do not wait for the disk, for the runs around killed ones.
class NoSyncFileCalls : public platform::FileSystemCalls {
 public:
  int Sync(int) override { return 0; }
  int SyncFolder(const char*) override { return 0; }
};

// Runs `save` under a seam killed at its first changing call, then at its second, and so
// on, until a run finishes alive; after each killed run calls `check` (which asserts what
// the disk must hold: the old file or the new one), after the live run `check_done`.
// What a killed run left as new files is deleted before the next one, as the next save
// of a file deletes what a dead process left (this process stays alive).
// Returns the number of changing calls of the live run. `real_syncs`: see KillingFileCalls.
inline int ForEveryKill(const std::function<void()>& prepare, const std::function<void()>& save,
                        const std::function<void(int kill_at)>& check,
                        const std::function<void()>& check_done, bool real_syncs = true) {
  for (int kill_at = 1;; ++kill_at) {
    prepare();
    KillingFileCalls calls(kill_at, real_syncs);
    {
      platform::ScopedFileSystemCalls installed(&calls);
      save();
    }
    if (!calls.killed()) {
      check_done();
      return calls.changing_calls();
    }
    check(kill_at);
    for (const std::string& left : calls.created()) {
      std::error_code ignored;
      std::filesystem::remove(left, ignored);
    }
    if (::testing::Test::HasFatalFailure() || kill_at > 100000) return -1;
  }
}

}  // namespace testsupport
