// ReplaceFile over rename(2), which replaces its target atomically. rename cannot cross
// file systems; there the copy is made whole and on the disk under a new name first, so
// the target is only ever swapped for a complete file.
#include "platform/files/replace_file.h"

#include <stdio.h>  // rename
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/file.h"
#include "platform/files/file_operations.h"
#include "platform/files/file_status_internal.h"
#include "platform/files/native_path.h"

namespace platform {
namespace {

constexpr std::size_t kReplaceChunk = 64 * 1024;

FileStatus CopyWhole(File& source, File& target) {
  std::vector<char> buffer(kReplaceChunk);
  std::int64_t offset = 0;
  for (;;) {
    std::size_t got = 0;
    if (FileStatus status = source.ReadAt(offset, buffer.data(), buffer.size(), &got); !status.ok())
      return status;
    if (got == 0) return target.Sync();
    if (FileStatus status = target.WriteAt(offset, buffer.data(), got); !status.ok()) return status;
    offset += static_cast<std::int64_t>(got);
  }
}

FileStatus ReplaceAcrossFileSystems(std::string_view source, std::string_view target,
                                    const std::string& nativeSource, const std::string& nativeTarget) {
  File from;
  if (FileStatus status = from.Open(source, OpenOptions{}); !status.ok()) return status;
  File copy;
  std::string copyPath;
  const std::string pattern = std::string(target) + ".#####";
  if (FileStatus status = CreateTempFile(pattern, static_cast<std::uint32_t>(::getpid()),
                                         ShareMode::kDenyNone, &copy, &copyPath);
      !status.ok())
    return status;
  FileStatus status = CopyWhole(from, copy);
  const std::string nativeCopy = copy.native_path();
  if (FileStatus closed = copy.Close(); status.ok()) status = closed;
  if (status.ok() && ::rename(nativeCopy.c_str(), nativeTarget.c_str()) != 0)
    status = ErrnoStatus(errno, "replace", target);
  if (!status.ok()) {
    (void)::unlink(nativeCopy.c_str());  // the target is as it was
    return status;
  }
  (void)from.Close();
  if (::unlink(nativeSource.c_str()) != 0) return ErrnoStatus(errno, "replace", source);
  return FileStatus::Ok();
}

}  // namespace

FileStatus ReplaceFile(std::string_view source, std::string_view target) {
  std::string nativeSource;
  std::string nativeTarget;
  if (FileStatus status = NativePath(source, &nativeSource); !status.ok()) return status;
  if (FileStatus status = NativePath(target, &nativeTarget); !status.ok()) return status;
  struct stat existing {};
  if (::lstat(nativeTarget.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode))
      return LayerStatus(FileCode::kAccessDenied, "replace", target, "the target is a folder");
    if (S_ISREG(existing.st_mode) && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      return LayerStatus(FileCode::kAccessDenied, "replace", target, "the target is read-only");
  }
  if (::rename(nativeSource.c_str(), nativeTarget.c_str()) == 0) return FileStatus::Ok();
  const int err = errno;
  if (err != EXDEV) return ErrnoStatus(err, "replace", target);
  return ReplaceAcrossFileSystems(source, target, nativeSource, nativeTarget);
}

}  // namespace platform
