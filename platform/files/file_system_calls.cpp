// The POSIX implementation of the file seam: thin wrappers that turn -1/errno into a
// negated error number and keep no state.
//
// Locks are open-file-description locks (F_OFD_SETLK/F_OFD_GETLK), never classic POSIX
// locks: a classic lock belongs to the process and vanishes when the process closes *any*
// descriptor of the file, and two opens in one process never refuse each other. OFD locks
// belong to one open file, as Windows locks belong to one handle: a second open of the
// same file in the same process is refused like another process, and only closing that
// open file (or the death of the process) releases them. l_pid must be 0 for OFD calls.
#include "platform/files/file_system_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>  // rename

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

std::atomic<FileSystemCalls*> g_installed{nullptr};

// The calls in use when no test installed others: the only ones that allow mappings.
class PosixFileSystemCalls final : public FileSystemCalls {
 public:
  bool MayMap() const override { return true; }
};

FileSystemCalls& PosixCalls() {
  static PosixFileSystemCalls calls;
  return calls;
}

short LockType(ByteLock lock) {
  switch (lock) {
    case ByteLock::kShared: return F_RDLCK;
    case ByteLock::kExclusive: return F_WRLCK;
    case ByteLock::kUnlock: return F_UNLCK;
  }
  return F_UNLCK;
}

struct flock MakeFlock(ByteLock lock, std::int64_t offset, std::int64_t length) {
  struct flock fl = {};
  fl.l_type = LockType(lock);
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;
  return fl;
}

}  // namespace

FileSystemCalls::~FileSystemCalls() = default;

int FileSystemCalls::Open(const char* native_path, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(native_path, flags, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  // Linux opens a folder for reading; Windows refuses to open one as a file.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -EISDIR;
  }
  return fd;
}

int FileSystemCalls::Close(int os_file) {
  // Linux releases the descriptor even when close reports EINTR; never retry it.
  return ::close(os_file) == 0 ? 0 : -errno;
}

std::int64_t FileSystemCalls::ReadAt(int os_file, void* dst, std::size_t n, std::int64_t offset) {
  ssize_t got = ::pread(os_file, dst, n, offset);
  return got < 0 ? -errno : got;
}

std::int64_t FileSystemCalls::WriteAt(int os_file, const void* src, std::size_t n,
                                      std::int64_t offset) {
  ssize_t put = ::pwrite(os_file, src, n, offset);
  return put < 0 ? -errno : put;
}

std::int64_t FileSystemCalls::Size(int os_file) {
  struct stat st;
  return ::fstat(os_file, &st) == 0 ? st.st_size : -errno;
}

int FileSystemCalls::Truncate(int os_file, std::int64_t size) {
  return ::ftruncate(os_file, size) == 0 ? 0 : -errno;
}

int FileSystemCalls::Sync(int os_file) { return ::fsync(os_file) == 0 ? 0 : -errno; }

int FileSystemCalls::StartWriteBack(int os_file, std::int64_t offset, std::int64_t length) {
  return ::sync_file_range(os_file, offset, length, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : -errno;
}

int FileSystemCalls::Allocate(int os_file, std::int64_t size) {
  // posix_fallocate reports its error as its result, not in errno.
  const int rc = ::posix_fallocate(os_file, 0, size);
  return rc == 0 ? 0 : -rc;
}

int FileSystemCalls::AllocateBlocks(int os_file, std::int64_t offset, std::int64_t length,
                                    bool keep_size) {
  // fallocate(2) itself, not posix_fallocate: where the file system has no fallocate, the
  // C library would write a zero into every block that reads as zero, which can overwrite
  // what another process writes there at the same moment.
  int rc;
  do {
    rc = ::fallocate(os_file, keep_size ? FALLOC_FL_KEEP_SIZE : 0, offset, length);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : -errno;
}

std::int64_t FileSystemCalls::FirstHole(int os_file, std::int64_t from) {
  const off_t at = ::lseek(os_file, from, SEEK_HOLE);
  return at < 0 ? -errno : at;
}

bool FileSystemCalls::MayMap() const { return false; }

int FileSystemCalls::Rename(const char* native_from, const char* native_to) {
  return ::rename(native_from, native_to) == 0 ? 0 : -errno;
}

int FileSystemCalls::Unlink(const char* native_path) {
  return ::unlink(native_path) == 0 ? 0 : -errno;
}

int FileSystemCalls::OpenAt(int folder, const char* name, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::openat(folder, name, flags, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? -errno : fd;
}

int FileSystemCalls::RenameAt(int folder, const char* from, const char* to) {
  return ::renameat(folder, from, folder, to) == 0 ? 0 : -errno;
}

int FileSystemCalls::UnlinkAt(int folder, const char* name) {
  return ::unlinkat(folder, name, 0) == 0 ? 0 : -errno;
}

int FileSystemCalls::SyncFolder(const char* native_folder) {
  int fd;
  do {
    fd = ::open(native_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  const int rc = ::fsync(fd) == 0 ? 0 : -errno;
  ::close(fd);
  // Some file systems cannot sync a folder; their renames are as durable as they get.
  return rc == -EINVAL || rc == -EROFS ? 0 : rc;
}

int FileSystemCalls::SetLock(int os_file, ByteLock lock, std::int64_t offset, std::int64_t length) {
  struct flock fl = MakeFlock(lock, offset, length);
  return ::fcntl(os_file, F_OFD_SETLK, &fl) == 0 ? 0 : -errno;
}

int FileSystemCalls::TestLock(int os_file, ByteLock lock, std::int64_t offset,
                              std::int64_t length) {
  struct flock fl = MakeFlock(lock, offset, length);
  if (::fcntl(os_file, F_OFD_GETLK, &fl) != 0) return -errno;
  return fl.l_type == F_UNLCK ? 0 : 1;
}

FileSystemCalls& CurrentFileSystemCalls() {
  FileSystemCalls* installed = g_installed.load(std::memory_order_acquire);
  return installed ? *installed : PosixCalls();
}

FileSystemCalls* InstallFileSystemCalls(FileSystemCalls* calls) {
  FileSystemCalls* previous = g_installed.exchange(calls, std::memory_order_acq_rel);
  return previous ? previous : &PosixCalls();
}

}  // namespace platform
