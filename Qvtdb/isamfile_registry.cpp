// The process-wide list of open index files and what works on it: UseIsamFile and
// ReleaseIsamFile, which share one IsamFile per file name in the table server's process
// and count its users, and the number of cache buffers for index files opened later.
// One mutex guards the list and the use counts.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/isamfile.h"
#include "Qvtdb/isamfile_registry_internal.h"
#include "platform/case_map.h"

namespace {

struct IsamRegistry {
  std::mutex mutex;
  std::vector<IsamFile*> files;  // guarded by mutex
};

// Never destroyed: index files held by static objects may leave the list at exit.
IsamRegistry& TheRegistry() {
  static IsamRegistry* registry = new IsamRegistry;
  return *registry;
}

// Until the run-time program sets its own number (setting "ISAMBUFFERS").
constexpr int kDefaultIsamBuffers = 32;
std::atomic<int> g_isam_buffers{kDefaultIsamBuffers};

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const unsigned char ca = platform::ToUpper1252(static_cast<unsigned char>(*a));
    const unsigned char cb = platform::ToUpper1252(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

}  // namespace

namespace qvtdb {

void ListIsamFile(IsamFile* file) {
  IsamRegistry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.files.push_back(file);
}

void UnlistIsamFile(IsamFile* file) {
  IsamRegistry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.files.erase(std::remove(registry.files.begin(), registry.files.end(), file),
                       registry.files.end());
}

}  // namespace qvtdb

IsamFile* UseIsamFile(const char* name, int share, int cacheBuffers, int openMode, int flags) {
  if (qvtdb::IsTableServerProcess()) {
    IsamRegistry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (IsamFile* file : registry.files) {
      if (file->use_count_ <= 0 || !SameNameIgnoringCase(file->GetName().GetData(), name)) continue;
      if (file->GetShareMode() != share)
        throw qvtdb::RecordFileError(file->GetName().GetData(), qvtdb::kOpLdOpen,
                                     qvtdb::kMsgShareModeMismatch);
      ++file->use_count_;
      return file;
    }
  }
  if ((flags & 1) != 0) {
    // The previous generation's index file is a class of its own, not built here.
    throw qvtdb::RecordFileError(name, qvtdb::kOpLdOpen, qvtdb::kMsgWrongVersion);
  }
  std::unique_ptr<IsamFile> file(new IsamFile);
  if (file->IsOpen(name, share, cacheBuffers, openMode) != 0) return nullptr;
  return file.release();
}

void ReleaseIsamFile(IsamFile* file) {
  if (file == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    if (--file->use_count_ > 0) return;
  }
  std::unique_ptr<IsamFile> owned(file);  // deleted even when the flush fails
  owned->Flush(0);
}

int SetIsamBuffers(int count) { return g_isam_buffers.exchange(std::max(count, 0)); }

int IsamBuffers() { return g_isam_buffers.load(); }
