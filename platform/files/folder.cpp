// Folder functions over stat, opendir, mkdir, rmdir, utimensat, chmod, getcwd/chdir and
// statvfs. Each path goes through NativePath first; errors name the path as given.
// Linux delivers folder entries in no particular order, so listings are sorted to be the
// same on every run.
#include "platform/files/folder.h"

#include "platform/text/char_class_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/files/file_status_internal.h"
#include "platform/files/name_coding_internal.h"
#include "platform/files/native_path.h"
#include "platform/text/wildcard.h"

namespace platform {
namespace {

// tv_nsec counts forward even before 1970: half a second before it is tv_sec -1 and tv_nsec
// 500000000, which gives -500000000.
std::int64_t Nanoseconds(const struct timespec& ts) {
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct timespec Timespec(std::int64_t ns) {
  struct timespec ts;
  ts.tv_sec = ns / 1'000'000'000;
  ts.tv_nsec = ns % 1'000'000'000;
  // Division truncates toward zero, so -1 ns first gives 0 s and -1 ns; the borrow turns it into
  // -1 s and 999999999 ns. utimensat refuses a negative tv_nsec.
  if (ts.tv_nsec < 0) {  // times before 1970
    ts.tv_nsec += 1'000'000'000;
    ts.tv_sec -= 1;
  }
  return ts;
}

FileInfo InfoFromStat(const struct stat& st) {
  FileInfo info;
  info.is_folder = S_ISDIR(st.st_mode);
  // Judged by the mode bits alone: a file that this process may not write still counts as writable
  // when some other user may write it.
  info.read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  // What st_size holds for a folder depends on the file system, so folders report 0.
  info.size = info.is_folder ? 0 : static_cast<std::int64_t>(st.st_size);
  info.modified_ns = Nanoseconds(st.st_mtim);
  info.accessed_ns = Nanoseconds(st.st_atim);
  return info;
}


// Splits "C:\QVT\*.REL" into the folder "C:\QVT\" and the pattern "*.REL".
void SplitPattern(std::string_view pattern_path, std::string_view* folder,
                  std::string_view* pattern) {
  std::size_t cut = pattern_path.size();
  while (cut > 0 && !IsSeparator(pattern_path[cut - 1])) --cut;
  // Without this the drive would end up in the pattern, and ListFolder would search the current
  // folder instead of the drive's.
  if (cut == 0 && pattern_path.size() >= 2 && pattern_path[1] == ':') cut = 2;  // "C:*.REL"
  *folder = pattern_path.substr(0, cut);
  *pattern = pattern_path.substr(cut);
}

}  // namespace

FileStatus GetFileInfo(std::string_view path, FileInfo* info) {
  *info = FileInfo();
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return ErrnoStatus(errno, "stat", path);
  *info = InfoFromStat(st);
  return FileStatus::Ok();
}

// Every failure reads as false, so for a missing or unreachable name both this and IsFolder are
// false. Devices and sockets count as files, because only folders are ruled out.
bool IsFile(std::string_view path) {
  FileInfo info;
  return GetFileInfo(path, &info).ok() && !info.is_folder;
}

bool IsFolder(std::string_view path) {
  FileInfo info;
  return GetFileInfo(path, &info).ok() && info.is_folder;
}

FileStatus ListFolder(std::string_view pattern_path, std::vector<FolderEntry>* entries) {
  entries->clear();
  std::string_view folder, pattern;
  SplitPattern(pattern_path, &folder, &pattern);
  // A pattern without a folder part must skip NativePath, which refuses an empty path.
  std::string native = ".";
  if (!folder.empty()) {
    if (FileStatus status = NativePath(folder, &native); !status.ok()) return status;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), &::closedir);
  if (!dir) return ErrnoStatus(errno, "list", pattern_path);

  std::string name;
  while (const dirent* entry = ::readdir(dir.get())) {
    // The conversion has to come first: it fills name only when it succeeds, and the wildcard is
    // matched against that 1252 form, not the UTF-8 bytes on disk.
    if (!NameFromUtf8(entry->d_name, &name) || !MatchesWildcard(name, pattern)) continue;
    struct stat st;
    // Follow links as Windows reports their targets; a dangling link shows as itself.
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0 &&
        ::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // removed while listing
    entries->push_back(FolderEntry{name, InfoFromStat(st)});
  }
  // Bytes compare as unsigned values, so "B" comes before "a", and "ä" (0xE4) after "z".
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return FileStatus::Ok();
}

FileStatus CreateFolder(std::string_view path) {
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  // The process's umask takes bits away from 0777: with 022 the folder gets 0755. Parent folders
  // are not made, so a missing one is an error.
  return ::mkdir(native.c_str(), 0777) == 0 ? FileStatus::Ok()
                                            : ErrnoStatus(errno, "create folder", path);
}

FileStatus RemoveFolder(std::string_view path) {
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  return ::rmdir(native.c_str()) == 0 ? FileStatus::Ok()
                                      : ErrnoStatus(errno, "remove folder", path);
}

FileStatus SetFileTimes(std::string_view path, std::int64_t accessed_ns, std::int64_t modified_ns) {
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  // utimensat expects the access time first, then the modification time.
  const struct timespec times[2] = {Timespec(accessed_ns), Timespec(modified_ns)};
  return ::utimensat(AT_FDCWD, native.c_str(), times, 0) == 0
             ? FileStatus::Ok()
             : ErrnoStatus(errno, "set times", path);
}

FileStatus SetReadOnly(std::string_view path, bool read_only) {
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return ErrnoStatus(errno, "set attributes", path);
  // Drops the file type bits and keeps the permissions together with the setuid, setgid and sticky
  // bits, which chmod would otherwise clear.
  mode_t mode = st.st_mode & 07777;
  // Not a full round trip: 0664 becomes 0444 when set read-only, and 0644 when made writable
  // again, since only the owner's bit returns.
  mode = read_only ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  return ::chmod(native.c_str(), mode) == 0 ? FileStatus::Ok()
                                            : ErrnoStatus(errno, "set attributes", path);
}

FileStatus GetCurrentFolder(std::string* path) {
  path->clear();
  // Given a null buffer, getcwd allocates one as long as the path needs; it comes from malloc,
  // hence std::free.
  std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return ErrnoStatus(errno, "current folder", ".");
  if (!NameFromUtf8(cwd.get(), path))
    return LayerStatus(FileCode::kBadPath, "current folder", cwd.get(),
                       "the name has characters that code page 1252 cannot hold");
  return FileStatus::Ok();
}

FileStatus SetCurrentFolder(std::string_view path) {
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  // The current folder belongs to the whole process, so relative paths in every thread resolve
  // from the new one afterwards.
  return ::chdir(native.c_str()) == 0 ? FileStatus::Ok()
                                      : ErrnoStatus(errno, "change folder", path);
}

FileStatus GetDiskSpace(std::string_view path, DiskSpace* space) {
  *space = DiskSpace();
  std::string native;
  if (FileStatus status = NativePath(path, &native); !status.ok()) return status;
  struct statvfs vfs;
  if (::statvfs(native.c_str(), &vfs) != 0) return ErrnoStatus(errno, "disk space", path);
  // f_bavail leaves out the blocks reserved for root, unlike f_bfree. Both counts are in units of
  // f_frsize: 1000 blocks of 4096 bytes are 4096000 bytes.
  space->available =
      static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
  space->total = static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
  return FileStatus::Ok();
}

}  // namespace platform
