// The process-wide list of record files and what works on it: UseFile and LClose, which
// share one LFile per file name in the table server's process and count its users, and
// CountFiles. One mutex guards the list, the shared record buffer and the use counts.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Qvtdb/data_layer.h"
#include "Qvtdb/records/lfile.h"
#include "Qvtdb/records/lfile_registry_internal.h"
#include "Qvtdb/files/shared_file_list_internal.h"

namespace {

struct Registry {
  qvtdb::SharedFileList<LFile> list;
  std::vector<unsigned char> shared_buffer;  // guarded by list.Mutex()
};

// Never destroyed: record files held by static objects may leave the list at exit after
// this file's statics are gone.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

namespace qvtdb {

std::vector<unsigned char>* ListRecordFile(LFile* file, std::vector<unsigned char>* own,
                                           std::size_t size) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.list.Mutex());
  registry.list.AddLocked(file);
  if (SharedBufferFlag() != 0 && !SeparateServerFiles()) {
    // Every file that uses the shared buffer points at this vector, so growing it
    // serves them all. (Files of their own are used by threads side by side: never.)
    if (registry.shared_buffer.size() < size) registry.shared_buffer.assign(size, 0);
    return &registry.shared_buffer;
  }
  own->assign(size, 0);
  return own;
}

void UnlistRecordFile(LFile* file) { TheRegistry().list.Remove(file); }

}  // namespace qvtdb

LFile* UseFile(const char* name, int share, int cacheBuffers, int cacheMode, int flags) {
  return TheRegistry().list.Use(name, share, flags, [&] {
    std::unique_ptr<LFile> file((flags & 1) != 0 ? new LFile511 : new LFile);
    file->LOpen(name, share, cacheBuffers, cacheMode);
    file->TBLServUnlock();
    return file.release();
  });
}

void LClose(LFile* file) { TheRegistry().list.Release(file); }

void CountFiles(std::int32_t* open, std::int32_t* files, std::int32_t* bufferBytes,
                std::int32_t* cacheBytes) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.list.Mutex());
  const std::vector<LFile*>& listed = registry.list.FilesLocked();
  std::int64_t open_count = 0;
  std::int64_t buffer_bytes = static_cast<std::int64_t>(registry.shared_buffer.size());
  std::int64_t cache_bytes = 0;
  for (LFile* file : listed) {
    if (file->Handle().GetStatus() != FileHandle::kStateClosed) ++open_count;
    const std::int64_t slot_bytes = file->SlotSize() + 1;
    if (file->record_buffer_ != &registry.shared_buffer) buffer_bytes += slot_bytes;
    cache_bytes += slot_bytes * static_cast<std::int64_t>(file->cache_.Capacity());
  }
  *open = static_cast<std::int32_t>(open_count);
  *files = static_cast<std::int32_t>(listed.size());
  *bufferBytes = static_cast<std::int32_t>(buffer_bytes);
  *cacheBytes = static_cast<std::int32_t>(std::min<std::int64_t>(cache_bytes, INT32_MAX));
}
