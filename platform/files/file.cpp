// File over the seam in file_system_calls.h. Surprises handled here:
// - The file is opened with O_CLOEXEC: a started program would otherwise inherit the
//   open file and with it every lock and share mode until it ends. (A child forked
//   without exec still shares them until it exits; the system starts programs only
//   through posix_spawn.)
// - Truncation is done after the share mode check, never with O_TRUNC: Windows refuses to
//   truncate a file that another holder's share mode protects, and O_TRUNC would cut it
//   before the check could refuse.
// - pread/pwrite may move fewer bytes than asked and may be interrupted (EINTR): both
//   loop until done; a read stops early only at the end of the file.
// - A lock refusal comes back as EAGAIN or EACCES; it is kLockRefused, an expected
//   outcome, and never waited for here. EINVAL/ENOLCK/EOPNOTSUPP mean the file system has
//   no OFD locks: kLocksUnsupported, never a quiet fall-back to process-local locks.
//   EBADF means an exclusive lock on a file opened for reading only.
#include "platform/files/file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/files/file_status_internal.h"
#include "platform/files/file_system_calls.h"
#include "platform/files/native_path.h"
#include "platform/files/native_path_internal.h"
#include "platform/files/opens_below_internal.h"
#include "platform/files/share_mode_internal.h"

namespace platform {

File::~File() { (void)Close(); }

File::File(File&& other) noexcept
    : os_file_(std::exchange(other.os_file_, -1)),
      writable_(other.writable_),
      share_(other.share_),
      path_(std::move(other.path_)),
      native_path_(std::move(other.native_path_)),
      id_(std::exchange(other.id_, 0)),
      size_at_open_(other.size_at_open_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    (void)Close();
    os_file_ = std::exchange(other.os_file_, -1);
    writable_ = other.writable_;
    share_ = other.share_;
    path_ = std::move(other.path_);
    native_path_ = std::move(other.native_path_);
    id_ = std::exchange(other.id_, 0);
    size_at_open_ = other.size_at_open_;
  }
  return *this;
}

namespace {
std::atomic<bool> g_refuse_symbolic_links{false};
}  // namespace

void RefuseSymbolicLinks(bool refuse) { g_refuse_symbolic_links = refuse; }

FileStatus File::Open(std::string_view path, const OpenOptions& options) {
  if (is_open()) return LayerStatus(FileCode::kInvalidArgument, "open", path, "already open");
  if (options.truncate && !options.write)
    return LayerStatus(FileCode::kInvalidArgument, "open", path, "truncating needs write access");
  // An open that creates nothing tries the path as written first: where that finds the
  // file, NativePath would give the same path, and its look-up would cost a question to
  // the system more. Only when nothing is there is letter case looked up. An open that may
  // create a file must know first whether it exists in another letter case.
  const bool may_create = options.create || options.exclusive;
  std::string native;
  FileStatus status = may_create ? NativePath(path, &native) : NativePathAsWritten(path, &native);
  if (!status.ok()) return status;

  int flags = O_CLOEXEC | (options.write ? O_RDWR : O_RDONLY);
  if (options.create || options.exclusive) flags |= O_CREAT;
  if (options.exclusive || g_refuse_symbolic_links.load(std::memory_order_relaxed))
    flags |= O_NOFOLLOW;
  if (options.exclusive) flags |= O_EXCL;
  // A fifo's open waits for its other end; O_NONBLOCK lets the check below refuse it.
  if (options.plain_only) flags |= O_NONBLOCK;
  FileSystemCalls& calls = CurrentFileSystemCalls();
  const auto open_native = [&] {
    return OpensConfined() ? OpenBelowRoot(native.c_str(), flags, 0666)
                           : calls.Open(native.c_str(), flags, 0666);
  };
  int os_file = open_native();
  if (!may_create && (os_file == -ENOENT || os_file == -ENOTDIR)) {
    std::string resolved;
    status = NativePath(path, &resolved);
    if (!status.ok()) return status;
    if (resolved != native) {
      native = std::move(resolved);
      os_file = open_native();
    }
  }
  // One question for what the file is: the folder check of a confined open, its identity
  // and its size.
  struct stat info = {};
  const bool known = os_file >= 0 && ::fstat(os_file, &info) == 0;
  if (known && OpensConfined() && S_ISDIR(info.st_mode)) {
    // The seam refuses a folder; the confined open does the same.
    (void)calls.Close(os_file);
    os_file = -EISDIR;
  }
  if (os_file < 0) return ErrnoStatus(-os_file, "open", path);
  if (options.plain_only) {
    if (!known || !S_ISREG(info.st_mode)) {
      (void)calls.Close(os_file);
      return LayerStatus(FileCode::kAccessDenied, "open", path, "no plain file (a device, fifo or socket)");
    }
    (void)::fcntl(os_file, F_SETFL, ::fcntl(os_file, F_GETFL) & ~O_NONBLOCK);
  }

  status = AcquireShareMode(os_file, options.write, options.share, path);
  if (status.ok() && options.truncate) {
    if (int rc = calls.Truncate(os_file, 0); rc < 0) status = ErrnoStatus(-rc, "truncate", path);
  }
  if (!status.ok()) {
    (void)calls.Close(os_file);  // the open failed already; its close adds nothing
    return status;
  }
  os_file_ = os_file;
  id_ = known ? (static_cast<std::uint64_t>(info.st_dev) << 40) ^ static_cast<std::uint64_t>(info.st_ino)
              : 0;
  size_at_open_ = known && !options.truncate ? static_cast<std::int64_t>(info.st_size) : 0;
  writable_ = options.write;
  share_ = options.share;
  path_ = std::string(path);
  native_path_ = std::move(native);
  return FileStatus::Ok();
}

FileStatus File::Close() {
  if (!is_open()) return FileStatus::Ok();
  id_ = 0;
  int rc = CurrentFileSystemCalls().Close(std::exchange(os_file_, -1));
  return rc < 0 ? ErrnoStatus(-rc, "close", path_) : FileStatus::Ok();
}

FileStatus File::CheckOpen(std::string_view operation) const {
  if (is_open()) return FileStatus::Ok();
  return LayerStatus(FileCode::kInvalidArgument, operation, path_, "the file is not open");
}

FileStatus File::StillNamed(bool* named) const {
  *named = false;
  if (FileStatus status = CheckOpen("check name of"); !status.ok()) return status;
  struct stat held;
  if (::fstat(os_file_, &held) != 0) return ErrnoStatus(errno, "check name of", path_);
  struct stat listed;
  if (::stat(native_path_.c_str(), &listed) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileStatus::Ok();
    return ErrnoStatus(errno, "check name of", path_);
  }
  *named = held.st_dev == listed.st_dev && held.st_ino == listed.st_ino;
  return FileStatus::Ok();
}

FileStatus File::ReadAt(std::int64_t offset, void* dst, std::size_t n, std::size_t* bytes_read) {
  *bytes_read = 0;
  if (FileStatus status = CheckOpen("read"); !status.ok()) return status;
  if (offset < 0) return LayerStatus(FileCode::kInvalidArgument, "read", path_, "negative offset");
  FileSystemCalls& calls = CurrentFileSystemCalls();
  auto* out = static_cast<char*>(dst);
  std::size_t done = 0;
  while (done < n) {
    std::int64_t got =
        calls.ReadAt(os_file_, out + done, n - done, offset + static_cast<std::int64_t>(done));
    if (got < 0) {
      if (got == -EINTR) continue;
      *bytes_read = done;
      return ErrnoStatus(static_cast<int>(-got), "read", path_);
    }
    if (got == 0) break;  // end of file
    done += static_cast<std::size_t>(got);
  }
  *bytes_read = done;
  return FileStatus::Ok();
}

FileStatus File::WriteAt(std::int64_t offset, const void* src, std::size_t n) {
  if (FileStatus status = CheckOpen("write"); !status.ok()) return status;
  if (offset < 0) return LayerStatus(FileCode::kInvalidArgument, "write", path_, "negative offset");
  FileSystemCalls& calls = CurrentFileSystemCalls();
  const auto* in = static_cast<const char*>(src);
  std::size_t done = 0;
  while (done < n) {
    std::int64_t put =
        calls.WriteAt(os_file_, in + done, n - done, offset + static_cast<std::int64_t>(done));
    if (put < 0) {
      if (put == -EINTR) continue;
      return ErrnoStatus(static_cast<int>(-put), "write", path_);
    }
    if (put == 0) return ErrnoStatus(EIO, "write", path_);  // no progress: never loop forever
    done += static_cast<std::size_t>(put);
  }
  return FileStatus::Ok();
}

FileStatus File::Size(std::int64_t* size) {
  *size = 0;
  if (FileStatus status = CheckOpen("size"); !status.ok()) return status;
  std::int64_t rc = CurrentFileSystemCalls().Size(os_file_);
  if (rc < 0) return ErrnoStatus(static_cast<int>(-rc), "size", path_);
  *size = rc;
  return FileStatus::Ok();
}

FileStatus File::Truncate(std::int64_t size) {
  if (FileStatus status = CheckOpen("truncate"); !status.ok()) return status;
  if (size < 0) return LayerStatus(FileCode::kInvalidArgument, "truncate", path_, "negative size");
  int rc = CurrentFileSystemCalls().Truncate(os_file_, size);
  return rc < 0 ? ErrnoStatus(-rc, "truncate", path_) : FileStatus::Ok();
}

FileStatus File::Reserve(std::int64_t size) {
  if (FileStatus status = CheckOpen("reserve"); !status.ok()) return status;
  if (size <= 0) return LayerStatus(FileCode::kInvalidArgument, "reserve", path_, "size not above 0");
  int rc = CurrentFileSystemCalls().Allocate(os_file_, size);
  return rc < 0 ? ErrnoStatus(-rc, "reserve", path_) : FileStatus::Ok();
}

FileStatus File::AllocateBlocks(std::int64_t offset, std::int64_t length, bool keep_size) {
  if (FileStatus status = CheckOpen("allocate"); !status.ok()) return status;
  if (offset < 0 || length <= 0)
    return LayerStatus(FileCode::kInvalidArgument, "allocate", path_, "empty or negative range");
  int rc = CurrentFileSystemCalls().AllocateBlocks(os_file_, offset, length, keep_size);
  return rc < 0 ? ErrnoStatus(-rc, "allocate", path_) : FileStatus::Ok();
}

FileStatus File::FirstHole(std::int64_t from, std::int64_t* hole) {
  if (FileStatus status = CheckOpen("seek"); !status.ok()) return status;
  const std::int64_t at = CurrentFileSystemCalls().FirstHole(os_file_, from);
  if (at < 0) return ErrnoStatus(static_cast<int>(-at), "seek", path_);
  *hole = at;
  return FileStatus::Ok();
}

FileStatus File::Sync() {
  if (FileStatus status = CheckOpen("sync"); !status.ok()) return status;
  int rc = CurrentFileSystemCalls().Sync(os_file_);
  return rc < 0 ? ErrnoStatus(-rc, "sync", path_) : FileStatus::Ok();
}

FileStatus File::StartWriteBack(std::int64_t offset, std::int64_t length) {
  if (FileStatus status = CheckOpen("write back"); !status.ok()) return status;
  if (offset < 0 || length <= 0) return FileStatus::Ok();
  const int rc = CurrentFileSystemCalls().StartWriteBack(os_file_, offset, length);
  return rc < 0 ? ErrnoStatus(-rc, "write back", path_) : FileStatus::Ok();
}

FileStatus File::CheckRange(std::string_view operation, std::int64_t offset,
                            std::int64_t length) const {
  if (FileStatus status = CheckOpen(operation); !status.ok()) return status;
  if (offset < 0 || length <= 0 || offset > kLockableLimit || length > kLockableLimit - offset)
    return LayerStatus(FileCode::kInvalidArgument, operation, path_,
                       "lock range outside 0 .. 2^62 (the bytes above carry the share modes)");
  return FileStatus::Ok();
}

FileStatus File::LockError(int sys_error, std::string_view operation) const {
  if (sys_error == EAGAIN || sys_error == EACCES)
    return LayerStatus(FileCode::kLockRefused, operation, path_,
                       "the bytes are locked by another open file");
  if (sys_error == EINVAL || sys_error == ENOLCK || sys_error == EOPNOTSUPP) {
    std::string reason = "the file system offers no byte-range locks for this file (";
    reason += SystemErrorText(sys_error);
    reason += ')';
    return FileStatus(FileCode::kLocksUnsupported, sys_error,
                      LayerStatus(FileCode::kLocksUnsupported, operation, path_, reason).text());
  }
  if (sys_error == EBADF)
    return FileStatus(FileCode::kAccessDenied, sys_error,
                      LayerStatus(FileCode::kAccessDenied, operation, path_,
                                  "an exclusive lock needs the file opened for writing")
                          .text());
  return ErrnoStatus(sys_error, operation, path_);
}

FileStatus File::LockBytes(std::int64_t offset, std::int64_t length, LockKind kind) {
  if (FileStatus status = CheckRange("lock", offset, length); !status.ok()) return status;
  ByteLock lock = kind == LockKind::kExclusive ? ByteLock::kExclusive : ByteLock::kShared;
  int rc;
  do {
    rc = CurrentFileSystemCalls().SetLock(os_file_, lock, offset, length);
  } while (rc == -EINTR);
  return rc < 0 ? LockError(-rc, "lock") : FileStatus::Ok();
}

FileStatus File::UnlockBytes(std::int64_t offset, std::int64_t length) {
  if (FileStatus status = CheckRange("unlock", offset, length); !status.ok()) return status;
  int rc;
  do {
    rc = CurrentFileSystemCalls().SetLock(os_file_, ByteLock::kUnlock, offset, length);
  } while (rc == -EINTR);
  return rc < 0 ? LockError(-rc, "unlock") : FileStatus::Ok();
}

FileStatus File::TestBytes(std::int64_t offset, std::int64_t length, LockKind kind) {
  if (FileStatus status = CheckRange("test lock", offset, length); !status.ok()) return status;
  ByteLock lock = kind == LockKind::kExclusive ? ByteLock::kExclusive : ByteLock::kShared;
  int rc = CurrentFileSystemCalls().TestLock(os_file_, lock, offset, length);
  if (rc < 0) return LockError(-rc, "test lock");
  if (rc == 1)
    return LayerStatus(FileCode::kLockRefused, "test lock", path_,
                       "the bytes are locked by another open file");
  return FileStatus::Ok();
}

}  // namespace platform
