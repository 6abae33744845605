// The process-wide list of open index files and what works on it: UseIsamFile and
// ReleaseIsamFile, which share one IsamFile per file name in the table server's process
// and count its users, and the number of cache buffers for index files opened later.
// One mutex guards the list and the use counts.
#include <algorithm>
#include <atomic>
#include <memory>

#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/isamfile_registry_internal.h"
#include "Qvtdb/files/shared_file_list_internal.h"

namespace {

// Never destroyed: index files held by static objects may leave the list at exit.
qvtdb::SharedFileList<IsamFile>& IsamRegistry() {
  static auto* registry = new qvtdb::SharedFileList<IsamFile>;
  return *registry;
}

// Until the run-time program sets its own number (setting "ISAMBUFFERS").
constexpr int kDefaultIsamBuffers = 32;
std::atomic<int> g_isam_buffers{kDefaultIsamBuffers};

}  // namespace

namespace qvtdb {

void ListIsamFile(IsamFile* file) { IsamRegistry().Add(file); }

void UnlistIsamFile(IsamFile* file) { IsamRegistry().Remove(file); }

}  // namespace qvtdb

IsamFile* UseIsamFile(const char* name, int share, int cacheBuffers, int openMode, int flags) {
  return IsamRegistry().Use(name, share, flags, [&]() -> IsamFile* {
    std::unique_ptr<IsamFile> file((flags & 1) != 0 ? new IsamFile511 : new IsamFile);
    if (file->IsOpen(name, share, cacheBuffers, openMode) != 0) return nullptr;
    return file.release();
  });
}

void ReleaseIsamFile(IsamFile* file) { IsamRegistry().Release(file); }

int SetIsamBuffers(int count) { return g_isam_buffers.exchange(std::max(count, 0)); }

int IsamBuffers() { return g_isam_buffers.load(); }
