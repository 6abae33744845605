// The process-wide list of record files and what works on it: UseFile and LClose, which
// share one LFile per file name in the table server's process and count its users, and
// CountFiles. One mutex guards the list, the shared record buffer and the use counts.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/lfile.h"
#include "Qvtdb/lfile_registry_internal.h"
#include "platform/case_map.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<LFile*> files;                 // guarded by mutex
  std::vector<unsigned char> shared_buffer;  // guarded by mutex
};

// Never destroyed: record files held by static objects may leave the list at exit after
// this file's statics are gone.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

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

std::vector<unsigned char>* ListRecordFile(LFile* file, std::vector<unsigned char>* own,
                                           std::size_t size) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  if (std::find(registry.files.begin(), registry.files.end(), file) == registry.files.end())
    registry.files.push_back(file);
  if (SharedBufferFlag() != 0) {
    // Every file that uses the shared buffer points at this vector, so growing it
    // serves them all.
    if (registry.shared_buffer.size() < size) registry.shared_buffer.assign(size, 0);
    return &registry.shared_buffer;
  }
  own->assign(size, 0);
  return own;
}

void UnlistRecordFile(LFile* file) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.files.erase(std::remove(registry.files.begin(), registry.files.end(), file),
                       registry.files.end());
}

}  // namespace qvtdb

LFile* UseFile(const char* name, int share, int cacheBuffers, int cacheMode, int flags) {
  if (qvtdb::IsTableServerProcess()) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (LFile* file : registry.files) {
      if (file->use_count_ <= 0 || !SameNameIgnoringCase(file->name_.GetData(), name)) continue;
      if (file->share_code_ != share)
        throw qvtdb::RecordFileError(file->name_.GetData(), qvtdb::kOpLdOpen,
                                     qvtdb::kMsgShareModeMismatch);
      ++file->use_count_;
      return file;
    }
  }
  if ((flags & 1) != 0) {
    // The previous generation's record file is a class of its own, not built here.
    throw qvtdb::RecordFileError(name, qvtdb::kOpLdOpen, qvtdb::kMsgWrongVersion);
  }
  std::unique_ptr<LFile> file(new LFile);
  file->LOpen(name, share, cacheBuffers, cacheMode);
  file->TBLServUnlock();
  return file.release();
}

void LClose(LFile* file) {
  if (file == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    if (--file->use_count_ > 0) return;
  }
  std::unique_ptr<LFile> owned(file);  // deleted even when the flush fails
  owned->Flush(0);
}

void CountFiles(std::int32_t* open, std::int32_t* files, std::int32_t* bufferBytes,
                std::int32_t* cacheBytes) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::int64_t open_count = 0;
  std::int64_t buffer_bytes = static_cast<std::int64_t>(registry.shared_buffer.size());
  std::int64_t cache_bytes = 0;
  for (LFile* file : registry.files) {
    if (file->GetStatus() != FileHandle::kStateClosed) ++open_count;
    const std::int64_t slot_bytes = file->SlotSize() + 1;
    if (file->record_buffer_ != &registry.shared_buffer) buffer_bytes += slot_bytes;
    cache_bytes += slot_bytes * static_cast<std::int64_t>(file->cache_.size());
  }
  *open = static_cast<std::int32_t>(open_count);
  *files = static_cast<std::int32_t>(registry.files.size());
  *bufferBytes = static_cast<std::int32_t>(buffer_bytes);
  *cacheBytes = static_cast<std::int32_t>(cache_bytes);
}
