// Delete, rename, copy and temporary files. Linux lets anyone unlink or rename a file
// that others hold open and lets rename replace its target; Windows refuses all three.
// Delete and rename therefore first open the file exclusively (deny read/write, see
// share_mode.cpp), which fails while any other open file exists and keeps new opens out
// until the name is gone. An open that got its descriptor just before the unlink and
// announces itself just after the guard closed still succeeds on the unlinked file; the
// window is two system calls wide and harmless to the data of others.
// A file that this process may not read cannot be held; it is deleted or renamed
// unguarded, as nobody without read permission could have opened it through this layer.
// Rename uses renameat2(RENAME_NOREPLACE); where a file system rejects the flag, a file
// is moved by link and unlink, which fail on an existing target just as well.
#include "platform/files/file_operations.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <vector>

#include "platform/files/file_status_internal.h"
#include "platform/files/file_system_calls.h"
#include "platform/files/folder.h"
#include "platform/files/folder_sync_internal.h"
#include "platform/files/native_path.h"

namespace platform {
namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;
constexpr std::uint64_t kMaxTempTries = 10000;

FileStatus Restate(const FileStatus& status, std::string_view operation, std::string_view path) {
  if (status.sys_error() != 0) return ErrnoStatus(status.sys_error(), operation, path);
  return status;
}

// Opens `path` exclusively into `guard`; `*native` receives the name to act on.
FileStatus HoldExclusively(std::string_view path, std::string_view operation, File* guard,
                           std::string* native) {
  FileStatus status = guard->Open(path, OpenOptions{.share = ShareMode::kDenyReadWrite});
  if (status.ok()) {
    *native = guard->native_path();
    return status;
  }
  if (status.code() == FileCode::kShareRefused)
    return LayerStatus(FileCode::kShareRefused, operation, path,
                       "the file is open (in this or another process)");
  if (status.code() == FileCode::kAccessDenied && status.sys_error() == EACCES)
    return NativePath(path, native);  // unreadable: act unguarded (see above)
  return Restate(status, operation, path);
}

FileStatus CopyContents(File& source, File& target, std::int64_t target_offset) {
  std::vector<char> buffer(kCopyChunk);
  std::int64_t offset = 0;
  for (;;) {
    std::size_t got = 0;
    if (FileStatus status = source.ReadAt(offset, buffer.data(), buffer.size(), &got); !status.ok())
      return status;
    if (got == 0) return FileStatus::Ok();
    if (FileStatus status = target.WriteAt(target_offset + offset, buffer.data(), got);
        !status.ok())
      return status;
    offset += static_cast<std::int64_t>(got);
  }
}

// rename(2) cannot cross file systems; Windows moves a file there by copying it.
FileStatus MoveAcrossFileSystems(File& source, std::string_view from, std::string_view to) {
  File target;
  FileStatus status = target.Open(to, OpenOptions{.write = true, .exclusive = true});
  if (!status.ok()) return Restate(status, "move", to);
  status = CopyContents(source, target, 0);
  if (status.ok()) status = target.Close();
  if (status.ok()) {
    FileInfo info;
    status = GetFileInfo(from, &info);
    if (status.ok()) status = SetFileTimes(to, info.accessed_ns, info.modified_ns);
  }
  if (!status.ok()) {
    (void)target.Close();
    (void)::unlink(target.native_path().c_str());  // drop the half copy; the source stays
    return status;
  }
  if (::unlink(source.native_path().c_str()) != 0) return ErrnoStatus(errno, "move", from);
  return FileStatus::Ok();
}

// rename(2) that never replaces the target; a file system without RENAME_NOREPLACE moves
// a file (not a folder) by link and unlink instead. 0 or the errno.
int RenameNoReplace(const std::string& native_from, const std::string& native_to, bool is_file) {
  if (::renameat2(AT_FDCWD, native_from.c_str(), AT_FDCWD, native_to.c_str(), RENAME_NOREPLACE) ==
      0)
    return 0;
  const int err = errno;
  if ((err != EINVAL && err != ENOSYS) || !is_file) return err;
  if (::link(native_from.c_str(), native_to.c_str()) != 0) return errno;
  if (::unlink(native_from.c_str()) == 0) return 0;
  const int unlink_err = errno;
  (void)::unlink(native_to.c_str());  // keep the file under its old name only
  return unlink_err;
}

// fsync of a closed file through an open of its own: the sync covers what every open of
// the file wrote. The open denies nobody, so the file's other users are not disturbed.
FileStatus SyncFileBytes(std::string_view path) {
  File file;
  if (FileStatus status = file.Open(path, OpenOptions{}); !status.ok()) return Restate(status, "sync", path);
  FileStatus status = file.Sync();
  if (FileStatus closed = file.Close(); status.ok()) status = closed;
  return status;
}

}  // namespace

FileStatus SyncFolderOf(const std::string& native, std::string_view path) {
  const std::size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  const int rc = CurrentFileSystemCalls().SyncFolder(folder.c_str());
  return rc < 0 ? ErrnoStatus(-rc, "sync folder of", path) : FileStatus::Ok();
}

FileStatus CheckNotInUse(std::string_view path) {
  File guard;
  std::string native;
  FileStatus status = HoldExclusively(path, "check use of", &guard, &native);
  if (status.ok()) (void)guard.Close();  // read-only: closing it cannot lose data
  return status;
}

FileStatus DeleteFile(std::string_view path) {
  File guard;
  std::string native;
  if (FileStatus status = HoldExclusively(path, "delete", &guard, &native); !status.ok())
    return status;
  if (::unlink(native.c_str()) != 0) return ErrnoStatus(errno, "delete", path);
  return FileStatus::Ok();  // the guard closes with this scope
}

FileStatus DeleteOpenOwnFile(std::string_view path) {
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  if (const int rc = CurrentFileSystemCalls().Unlink(native.c_str()); rc < 0) return ErrnoStatus(-rc, "delete", path);
  return FileStatus::Ok();
}

FileStatus RenameFile(std::string_view from, std::string_view to) {
  std::string both(from);
  both += " to ";
  both += to;
  std::string native_to;
  if (FileStatus status = NativePath(to, &native_to); !status.ok()) return status;
  FileInfo info;
  if (FileStatus status = GetFileInfo(from, &info); !status.ok())
    return Restate(status, "rename", both);

  File guard;
  std::string native_from;
  FileStatus status = info.is_folder ? NativePath(from, &native_from)
                                     : HoldExclusively(from, "rename", &guard, &native_from);
  if (!status.ok()) return status;

  const int err = RenameNoReplace(native_from, native_to, !info.is_folder);
  if (err == 0) return FileStatus::Ok();
  if (err == EXDEV && !info.is_folder && guard.is_open()) {
    // The target's existence was already checked by the exclusive create inside.
    return MoveAcrossFileSystems(guard, from, to);
  }
  return ErrnoStatus(err, "rename", both);
}

FileStatus RenameOwnFile(std::string_view from, std::string_view to) {
  std::string both(from);
  both += " to ";
  both += to;
  std::string native_from;
  if (FileStatus status = NativePath(from, &native_from); !status.ok()) return status;
  std::string native_to;
  if (FileStatus status = NativePath(to, &native_to); !status.ok()) return status;
  // Without the sync a power cut could keep the rename and lose the bytes: an empty or
  // short file under the new name.
  if (FileStatus status = SyncFileBytes(from); !status.ok()) return status;
  const int err = RenameNoReplace(native_from, native_to, true);
  if (err != 0) return ErrnoStatus(err, "rename", both);
  return SyncFolderOf(native_to, to);
}

FileStatus MakeFileDurable(std::string_view path) {
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  if (FileStatus status = SyncFileBytes(path); !status.ok()) return status;
  return SyncFolderOf(native, path);
}

FileStatus CopyFile(std::string_view source, std::string_view target, CopyMode mode,
                    CopyStep* failed_step) {
  auto fail = [failed_step](CopyStep step, FileStatus status) {
    if (failed_step) *failed_step = step;
    return status;
  };
  if (failed_step) *failed_step = CopyStep::kNone;

  File from;
  FileStatus status = from.Open(source, OpenOptions{.share = ShareMode::kDenyWrite});
  if (!status.ok()) return fail(CopyStep::kOpenSource, status);
  File to;
  status = to.Open(target, OpenOptions{.write = true,
                                       .create = true,
                                       .truncate = mode == CopyMode::kReplace,
                                       .share = ShareMode::kDenyNone});
  if (!status.ok()) return fail(CopyStep::kOpenTarget, status);

  std::int64_t start = 0;
  if (mode == CopyMode::kAppend) {
    if (status = to.Size(&start); !status.ok()) return fail(CopyStep::kTransfer, status);
  }
  if (status = CopyContents(from, to, start); !status.ok())
    return fail(CopyStep::kTransfer, status);
  if (status = to.Close(); !status.ok()) return fail(CopyStep::kTransfer, status);
  if (mode == CopyMode::kReplace) {
    FileInfo info;
    status = GetFileInfo(source, &info);
    if (status.ok()) status = SetFileTimes(target, info.accessed_ns, info.modified_ns);
    if (!status.ok()) return fail(CopyStep::kTransfer, status);
  }
  return FileStatus::Ok();
}

FileStatus CreateTempFile(std::string_view path_pattern, std::uint32_t first_number,
                          ShareMode share, File* file, std::string* path) {
  path->clear();
  std::size_t name_start = path_pattern.find_last_of("/\\:");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  std::size_t hash_end = path_pattern.find_last_of('#');
  std::size_t digits = 0;
  if (hash_end != std::string_view::npos && hash_end >= name_start) {
    ++hash_end;
    while (hash_end - digits > name_start && path_pattern[hash_end - digits - 1] == '#') ++digits;
  }
  if (digits > 9)
    return LayerStatus(FileCode::kInvalidArgument, "create temporary file", path_pattern,
                       "more than 9 '#' in the name pattern");

  std::uint64_t modulus = 1;
  for (std::size_t i = 0; i < digits; ++i) modulus *= 10;
  const std::uint64_t tries = std::min<std::uint64_t>(modulus, kMaxTempTries);
  for (std::uint64_t k = 0; k < tries; ++k) {
    std::string name(path_pattern);
    if (digits > 0) {
      char text[16];
      std::uint64_t number = (std::uint64_t{first_number} + k) % modulus;
      char* end = std::to_chars(text, text + sizeof text, number).ptr;
      std::size_t length = static_cast<std::size_t>(end - text);
      std::string padded(digits - length, '0');
      padded.append(text, length);
      name.replace(hash_end - digits, digits, padded);
    }
    FileStatus status =
        file->Open(name, OpenOptions{.write = true, .exclusive = true, .share = share});
    if (status.ok()) {
      *path = std::move(name);
      return status;
    }
    if (status.code() != FileCode::kExists) return status;
  }
  return LayerStatus(FileCode::kExists, "create temporary file", path_pattern,
                     "every name the pattern allows is taken");
}

}  // namespace platform
