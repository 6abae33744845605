// File-call seams for the engine tests that count calls: the syncs of each file, by the
// path it was opened with (copies through mappings allowed, as the real calls do, or
// not), and the tests for other holders' byte locks.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/files/file_system_calls.h"

namespace qvtdb_test {

class SyncCounter : public platform::FileSystemCalls {
 public:
  explicit SyncCounter(bool mayMap = false) : may_map_(mayMap) {}

  int Open(const char* native_path, int flags, unsigned mode) override {
    const int file = FileSystemCalls::Open(native_path, flags, mode);
    std::lock_guard<std::mutex> lock(mutex_);
    if (file >= 0) names_[file] = native_path;
    return file;
  }
  int Sync(int os_file) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++syncs_[names_[os_file]];
    }
    return FileSystemCalls::Sync(os_file);
  }
  bool MayMap() const override { return may_map_; }

  // The syncs of the files whose paths end with `ending` (a whole path, an extension).
  int SyncsOf(const std::string& ending) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& [path, count] : syncs_) {
      if (path.size() >= ending.size() &&
          path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
        n += count;
    }
    return n;
  }

 private:
  const bool may_map_;
  std::mutex mutex_;
  std::map<int, std::string> names_;
  std::map<std::string, int> syncs_;
};

// Counts the tests whether another holder locked bytes about to be written.
class LockTestCounter : public platform::FileSystemCalls {
 public:
  int TestLock(int os_file, platform::ByteLock lock, std::int64_t offset,
               std::int64_t length) override {
    ++tests;
    return FileSystemCalls::TestLock(os_file, lock, offset, length);
  }
  int tests = 0;
};

}  // namespace qvtdb_test
