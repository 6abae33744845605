// SharedFileList: a process-wide list of open files that the table server's process shares
// by name, with the use counts of the files on it. Both the record-file list (UseFile,
// LClose) and the index-file list (UseIsamFile, ReleaseIsamFile) are one of these.
// One mutex guards the list and the use counts; a user may guard its own process-wide
// data with it too (Mutex()).
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/engine_errors.h"
#include "Qvtdb/engine_messages.h"
#include "platform/text/case_map.h"

namespace qvtdb {

// File names compare like the file system of the stations: without regard to case.
inline bool SameFileName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char ca = platform::ToUpper1252(static_cast<unsigned char>(*a));
    const unsigned char cb = platform::ToUpper1252(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

// File is LFile or a class derived from it (use_count_, GetName, GetShareMode, Flush).
template <typename File>
class SharedFileList {
 public:
  std::mutex& Mutex() { return mutex_; }

  // REQUIRES: Mutex() held.
  const std::vector<File*>& FilesLocked() const { return files_; }
  // Puts file on the list once. REQUIRES: Mutex() held.
  void AddLocked(File* file) {
    if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
  }

  void Add(File* file) {
    std::lock_guard<std::mutex> lock(mutex_);
    AddLocked(file);
  }

  void Remove(File* file) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
  }

  // In the table server's process (unless each table object has files of its own there), a
  // file of this name already in use gets one more user (its share mode and its generation,
  // flags bit 0, must match); else `open` makes a new file.
  template <typename Open>
  File* Use(const char* name, int share, int flags, Open&& open) {
    if (IsTableServerProcess() && !SeparateServerFiles()) {
      std::lock_guard<std::mutex> lock(mutex_);
      for (File* file : files_) {
        if (file->use_count_ <= 0 || !SameFileName(file->GetName().GetData(), name)) continue;
        if (file->GetShareMode() != share)
          throw RecordFileError(file->GetName().GetData(), kOpLdOpen, kMsgShareModeMismatch);
        if (file->Layout().previous_generation != ((flags & 1) != 0))
          throw RecordFileError(file->GetName().GetData(), kOpLdOpen, kMsgWrongVersion);
        ++file->use_count_;
        return file;
      }
    }
    return open();
  }

  // Takes one user off file; the last one flushes and deletes it.
  void Release(File* file) {
    if (file == nullptr) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--file->use_count_ > 0) return;
    }
    std::unique_ptr<File> owned(file);  // deleted even when the flush fails
    owned->Flush(0);
  }

 private:
  std::mutex mutex_;
  std::vector<File*> files_;  // guarded by mutex_
};

}  // namespace qvtdb
