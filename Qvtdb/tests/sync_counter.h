// A file-call seam for the engine tests that counts the syncs of each file, by the path it
// was opened with. It may allow copies through mappings (as the real calls do) or not.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/file_system_calls.h"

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

}  // namespace qvtdb_test
