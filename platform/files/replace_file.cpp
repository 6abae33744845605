// ReplaceFile and FileReplacement over rename(2), which replaces its target atomically.
// rename cannot cross file systems; there the copy is made whole and on the disk under a
// new name first, so the target is only ever swapped for a complete file. Renames,
// deletes and folder syncs go through the file seam, so that a test can fail or "kill"
// every step of a replacement.
#include "platform/files/replace_file.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

#include "platform/files/file.h"
#include "platform/files/file_operations.h"
#include "platform/files/file_status_internal.h"
#include "platform/files/file_system_calls.h"
#include "platform/files/folder_sync_internal.h"
#include "platform/files/native_path.h"
#include "platform/files/replace_file_internal.h"

namespace platform {
namespace {

constexpr std::size_t kReplaceChunk = 64 * 1024;

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened
// as a folder.
std::string FolderOf(const std::string& native) {
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

// Whether the thing at `native` may be replaced; *mode receives a plain file's permission
// bits (-1 when there is none to keep).
FileStatus CheckReplaceable(const std::string& native, std::string_view target, int* mode) {
  *mode = -1;
  struct stat existing {};
  // Usually nothing is there yet; mode stays -1 and there are no permissions to carry over.
  if (::lstat(native.c_str(), &existing) != 0) return FileStatus::Ok();
  if (S_ISDIR(existing.st_mode))
    return LayerStatus(FileCode::kAccessDenied, "replace", target, "the target is a folder");
  // rename replaces the link itself and not the file it points to, so the link's bits are not
  // taken over either.
  if (S_ISLNK(existing.st_mode)) return FileStatus::Ok();
  if (!S_ISREG(existing.st_mode))
    return LayerStatus(FileCode::kAccessDenied, "replace", target, "the target is no plain file");
  // rename needs write permission on the folder only, so without this check a read-only file would
  // be replaced. One write bit of any class is enough: 0444 is refused, 0464 passes.
  if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return LayerStatus(FileCode::kAccessDenied, "replace", target, "the target is read-only");
  *mode = static_cast<int>(existing.st_mode & 07777);
  return FileStatus::Ok();
}

// Deletes the new files that replacements of `name` (of any name when empty) left behind
// in the folder when their process died.
void DeleteDeadLeftovers(const std::string& folder, const std::string& name) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  // Names are gathered first and deleted once the listing is closed, so the folder does not change
  // while it is being read.
  std::vector<std::string> dead;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entry_name(entry->d_name);
    if (IsLeftoverOfDeadReplacement(entry_name, name)) dead.emplace_back(entry_name);
  }
  ::closedir(listing);
  for (const std::string& leftover : dead)
    (void)CurrentFileSystemCalls().Unlink((folder + "/" + leftover).c_str());
}

// Copies from offset 0 until a read yields nothing, then syncs, so that success means the data has
// been handed to the disk before the caller renames the copy.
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

// The source is deleted last, after the copy has taken the target's name and the folder is synced,
// so a break at any step leaves at least one complete file. An error from the last two steps
// therefore comes back with the target already replaced and the source possibly still there.
FileStatus ReplaceAcrossFileSystems(std::string_view source, std::string_view target,
                                    const std::string& nativeSource, const std::string& nativeTarget) {
  File from;
  if (FileStatus status = from.Open(source, OpenOptions{}); !status.ok()) return status;
  File copy;
  std::string copyPath;
  // The copy is made beside the target, so the rename that follows stays within one file system.
  const std::string pattern = std::string(target) + ".#####";
  if (FileStatus status = CreateTempFile(pattern, static_cast<std::uint32_t>(::getpid()),
                                         ShareMode::kDenyNone, &copy, &copyPath);
      !status.ok())
    return status;
  FileStatus status = CopyWhole(from, copy);
  const std::string nativeCopy = copy.native_path();
  // The copy is closed even when copying failed, and the earlier error is the one reported.
  if (FileStatus closed = copy.Close(); status.ok()) status = closed;
  FileSystemCalls& calls = CurrentFileSystemCalls();
  if (status.ok()) {
    if (const int rc = calls.Rename(nativeCopy.c_str(), nativeTarget.c_str()); rc < 0)
      status = ErrnoStatus(-rc, "replace", target);
  }
  if (!status.ok()) {
    (void)calls.Unlink(nativeCopy.c_str());  // the target is as it was
    return status;
  }
  (void)from.Close();
  if (FileStatus synced = SyncFolderOf(nativeTarget, target); !synced.ok()) return synced;
  if (const int rc = calls.Unlink(nativeSource.c_str()); rc < 0)
    return ErrnoStatus(-rc, "replace", source);
  return FileStatus::Ok();
}

}  // namespace

// For the name "A.ini", process 812 and number "007" this gives ".A.ini.~812-007".
// IsLeftoverOfDeadReplacement takes the same form apart, so the two must change together.
std::string ReplacementName(std::string_view name, unsigned pid, std::string_view number) {
  return "." + std::string(name) + ".~" + std::to_string(pid) + "-" + std::string(number);
}

bool IsLeftoverOfDeadReplacement(std::string_view entry, std::string_view name) {
  if (entry.size() < 2 || entry.front() != '.') return false;
  // The last ".~" counts, since the file's own name may contain one. In ".A.ini.~812-007" it is at
  // 6, so the name is the 5 characters from 1 and the rest is "812-007".
  const std::size_t mark = entry.rfind(".~");
  if (mark == std::string_view::npos || mark < 1) return false;
  if (!name.empty() && entry.substr(1, mark - 1) != name) return false;
  const std::string_view rest = entry.substr(mark + 2);
  long pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  // The end is tested before *end is read, as the digits may run to the end of the entry.
  if (error != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-') return false;
  const std::string_view number(end + 1, static_cast<std::size_t>(rest.data() + rest.size() - end - 1));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return false;
  // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH counts as dead:
  // EPERM means it runs under another account, and its file may still be in use. A process number
  // that has been reused merely keeps the leftover longer.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void DeleteLeftoversOfDeadReplacements(std::string_view folder) {
  std::string native;
  if (!NativePath(folder, &native).ok()) return;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // The empty name matches leftovers of every file in the folder.
  DeleteDeadLeftovers(native.empty() ? "." : native, {});
}

FileStatus ReplaceFile(std::string_view source, std::string_view target) {
  std::string nativeSource;
  std::string nativeTarget;
  if (FileStatus status = NativePath(source, &nativeSource); !status.ok()) return status;
  if (FileStatus status = NativePath(target, &nativeTarget); !status.ok()) return status;
  int mode = -1;
  if (FileStatus status = CheckReplaceable(nativeTarget, target, &mode); !status.ok()) return status;
  const int rc = CurrentFileSystemCalls().Rename(nativeSource.c_str(), nativeTarget.c_str());
  if (rc == 0) return SyncFolderOf(nativeTarget, target);
  // The file system calls return a negative error number. Only EXDEV leads to the copy; other
  // errors are returned with the source still in place.
  if (rc != -EXDEV) return ErrnoStatus(-rc, "replace", target);
  return ReplaceAcrossFileSystems(source, target, nativeSource, nativeTarget);
}

FileReplacement::~FileReplacement() { Abandon(); }

// Checks the target, clears old leftovers and opens the new file; the target itself is untouched
// until Commit. A failure leaves new_file_ empty, so Begin can be called again.
FileStatus FileReplacement::Begin(std::string_view path) {
  if (!new_file_.empty())
    return LayerStatus(FileCode::kInvalidArgument, "replace", path, "a replacement is under way");
  if (FileStatus status = NativePath(path, &target_); !status.ok()) return status;
  int mode = -1;
  if (FileStatus status = CheckReplaceable(target_, path, &mode); !status.ok()) return status;
  folder_ = FolderOf(target_);
  const std::size_t slash = target_.rfind('/');
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  DeleteDeadLeftovers(folder_, name);
  // Hidden and marked with this process, beside the old file: the rename never crosses a
  // file system, and a later save finds it if this process dies before its end.
  const std::string pattern = folder_ + "/" + ReplacementName(name, static_cast<unsigned>(::getpid()), "###");
  std::string made;
  if (FileStatus status = CreateTempFile(pattern, 0, ShareMode::kDenyNone, &file_, &made); !status.ok())
    return status;
  // A non-empty new_file_ marks a replacement as under way. It is set before chmod so that Abandon
  // can delete the file if that fails.
  new_file_ = file_.native_path();
  written_ = 0;
  // The rename brings in a new file with its own permissions, so the old file's bits must be
  // copied or they would be lost.
  if (mode >= 0 && ::chmod(new_file_.c_str(), static_cast<mode_t>(mode)) != 0) {
    // Abandon closes and deletes, which may overwrite errno, so it is saved first.
    const int err = errno;
    Abandon();
    return ErrnoStatus(err, "keep the permissions of", path);
  }
  return FileStatus::Ok();
}

FileStatus FileReplacement::Write(std::string_view bytes) {
  if (new_file_.empty())
    return LayerStatus(FileCode::kInvalidArgument, "replace", target_, "not begun");
  if (bytes.empty()) return FileStatus::Ok();
  FileStatus status = file_.WriteAt(written_, bytes.data(), bytes.size());
  // The offset advances only after a successful write, so a repeated Write starts at the same
  // place.
  if (status.ok()) written_ += static_cast<std::int64_t>(bytes.size());
  return status;
}

FileStatus FileReplacement::Commit() {
  if (new_file_.empty())
    return LayerStatus(FileCode::kInvalidArgument, "replace", target_, "not begun");
  // The data must be on the disk before the rename; otherwise a power failure could leave the
  // target's name on a file with missing contents.
  FileStatus status = file_.Sync();
  if (FileStatus closed = file_.Close(); status.ok()) status = closed;
  if (status.ok()) {
    if (const int rc = CurrentFileSystemCalls().Rename(new_file_.c_str(), target_.c_str()); rc < 0)
      status = ErrnoStatus(-rc, "replace", target_);
  }
  if (!status.ok()) {
    Abandon();
    return status;
  }
  // The new file now bears the target's name, so the destructor has nothing to delete. A failed
  // folder sync after this is reported although the new contents are in place.
  new_file_.clear();
  return SyncFolderOf(target_, target_);
}

// Does nothing before Begin, after Commit or on a second call, so the destructor can call it in
// every case.
void FileReplacement::Abandon() {
  if (new_file_.empty()) return;
  (void)file_.Close();
  (void)CurrentFileSystemCalls().Unlink(new_file_.c_str());
  new_file_.clear();
}

// On an early return the destructor removes the new file and the old one stays. Empty bytes write
// nothing, and Commit then puts an empty file in place.
FileStatus ReplaceFileContents(std::string_view path, std::string_view bytes) {
  FileReplacement replacement;
  if (FileStatus status = replacement.Begin(path); !status.ok()) return status;
  if (FileStatus status = replacement.Write(bytes); !status.ok()) return status;
  return replacement.Commit();
}

}  // namespace platform
