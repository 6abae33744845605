// ConfinedFolder over the descriptor-relative calls (mkdirat, openat with O_NOFOLLOW,
// renameat): each step starts from the descriptor of the folder before it, so no path is
// ever resolved again from its start.
#include "platform/files/confined_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_status_internal.h"
#include "platform/files/file_system_calls.h"
#include "platform/files/native_path.h"
#include "platform/files/replace_file_internal.h"

namespace platform {
namespace {

// Owns one descriptor (-1 for none) and closes it at scope end, so the early returns below need no
// close of their own. Copying is deleted because two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Appends at *at (the bytes written so far).
FileStatus WriteAll(int fd, const char* bytes, std::size_t n, std::int64_t* at, std::string_view name) {
  FileSystemCalls& calls = CurrentFileSystemCalls();
  while (n > 0) {
    const std::int64_t written = calls.WriteAt(fd, bytes, n, *at);
    if (written < 0) {
      if (written == -EINTR) continue;
      return ErrnoStatus(static_cast<int>(-written), "write", name);
    }
    // A write may take fewer bytes than asked: with n = 10 and 4 written, the next round asks for
    // the remaining 6, 4 further on.
    bytes += written;
    *at += written;
    n -= static_cast<std::size_t>(written);
  }
  return FileStatus::Ok();
}

// Deletes the temporary files that writers which died left in the folder.
void DeleteDeadWritersFiles(int folder) {
  // closedir closes the descriptor under its listing, so the listing gets a duplicate and the
  // caller's stays usable.
  const int listed = ::dup(folder);
  if (listed < 0) return;
  DIR* listing = ::fdopendir(listed);
  if (listing == nullptr) {
    ::close(listed);
    return;
  }
  std::vector<std::string> dead;
  while (const dirent* entry = ::readdir(listing))
    if (IsLeftoverOfDeadReplacement(entry->d_name, {})) dead.emplace_back(entry->d_name);
  ::closedir(listing);
  // Deleted only after the listing is closed, so the folder does not change under readdir. A
  // failed delete is ignored and does not stop the write.
  for (const std::string& name : dead) (void)::unlinkat(folder, name.c_str(), 0);
}

}  // namespace

ConfinedFolder::~ConfinedFolder() {
  if (root_ >= 0) ::close(root_);
}

FileStatus ConfinedFolder::Open(std::string_view folder) {
  std::string native;
  if (FileStatus status = NativePath(folder, &native); !status.ok()) return status;
  // A trailing slash would make the open follow a link in the last place.
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // O_NOFOLLOW guards the last component only; links earlier in the root's path are still
  // followed.
  const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP || err == ENOTDIR)
      return LayerStatus(FileCode::kAccessDenied, "open folder", folder, "not a folder (a link or a file)");
    return ErrnoStatus(err, "open folder", folder);
  }
  // The former root is given up only now, so a failed Open leaves it in use.
  if (root_ >= 0) ::close(root_);
  root_ = fd;
  root_path_ = folder;
  return FileStatus::Ok();
}

// Walks down one component at a time: for {"a", "b"} it opens a relative to the root, then b
// relative to a. An empty list yields a duplicate of the root, which the caller closes.
FileStatus ConfinedFolder::Enter(const std::vector<std::string>& folders, bool make, int* fd) {
  if (root_ < 0) return LayerStatus(FileCode::kInvalidArgument, "enter", root_path_, "no folder open");
  Descriptor current(::dup(root_));
  if (current.get() < 0) return ErrnoStatus(errno, "enter", root_path_);
  std::string shown = root_path_;
  for (const std::string& folder : folders) {
    shown += '/';
    shown += folder;
    // EEXIST is accepted whatever has the name; the openat below then refuses a link or a file.
    if (make && ::mkdirat(current.get(), folder.c_str(), 0777) != 0 && errno != EEXIST)
      return ErrnoStatus(errno, "make folder", shown);
    const int next = ::openat(current.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      const int err = errno;
      if (err == ELOOP || err == ENOTDIR)
        return LayerStatus(FileCode::kAccessDenied, "enter", shown, "not a folder (a link or a file)");
      return ErrnoStatus(err, "enter", shown);
    }
    current.reset(next);
  }
  *fd = current.release();
  return FileStatus::Ok();
}

FileStatus ConfinedFolder::MakeFolders(const std::vector<std::string>& folders) {
  int fd = -1;
  FileStatus status = Enter(folders, true, &fd);
  if (fd >= 0) ::close(fd);
  return status;
}

bool ConfinedFolder::Exists(const std::vector<std::string>& folders, const std::string& name) {
  int fd = -1;
  // A failed walk, for whatever reason, also answers false.
  if (!Enter(folders, false, &fd).ok()) return false;
  Descriptor folder(fd);
  struct stat entry {};
  return ::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
}

FileStatus ConfinedFolder::WriteFile(const std::vector<std::string>& folders, const std::string& name,
                                     const std::function<FileStatus(const Writer&)>& fill) {
  int fd = -1;
  if (FileStatus status = Enter(folders, true, &fd); !status.ok()) return status;
  Descriptor folder(fd);
  struct stat existing {};
  // Checked before anything is written, since a rename onto a folder would fail only after all the
  // bytes were out.
  if (::fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(existing.st_mode))
    return LayerStatus(FileCode::kAccessDenied, "write", name, "a folder has the name");
  std::string joined;
  for (const std::string& part : folders) joined += part + '/';
  // Sweeps each folder once per object. The slash after every part keeps the keys apart: {"a",
  // "b"} gives "a/b/", {"ab"} gives "ab/".
  if (swept_.insert(joined).second) DeleteDeadWritersFiles(folder.get());
  // The changing steps go through the file-call seam, so that a test can fail each one.
  FileSystemCalls& calls = CurrentFileSystemCalls();
  std::string temp;
  Descriptor file;
  for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
    temp = ReplacementName(name, static_cast<unsigned>(::getpid()), std::to_string(++temp_counter_));
    const int made =
        calls.OpenAt(folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // O_EXCL reports a taken name as EEXIST, and the next round tries a higher counter; any other
    // error ends the write.
    if (made < 0 && made != -EEXIST) return ErrnoStatus(-made, "create", name);
    if (made >= 0) file.reset(made);
  }
  if (file.get() < 0) return LayerStatus(FileCode::kExists, "create", name, "no free temporary name");
  std::int64_t written = 0;
  // The writer shares `written` across its calls, so successive pieces land one behind the other.
  // It refers to locals here, so fill must not keep it.
  FileStatus status =
      fill([&](const char* bytes, std::size_t n) { return WriteAll(file.get(), bytes, n, &written, name); });
  if (status.ok()) {
    // Synced before the rename; otherwise a crash could leave the final name on a file whose bytes
    // never reached the disk.
    if (const int synced = calls.Sync(file.get()); synced < 0) status = ErrnoStatus(-synced, "sync", name);
  }
  // release comes first so that the destructor does not close the same number again, even when
  // this close fails.
  if (status.ok() && ::close(file.release()) != 0) status = ErrnoStatus(errno, "write", name);
  if (status.ok()) {
    if (const int renamed = calls.RenameAt(folder.get(), temp.c_str(), name.c_str()); renamed < 0)
      status = ErrnoStatus(-renamed, "rename", name);
  }
  if (!status.ok()) {
    (void)calls.UnlinkAt(folder.get(), temp.c_str());
    return status;
  }
  // The new name is durable only once the folder itself is synced. EINVAL and EROFS are let pass,
  // as a descriptor that does not support syncing reports them.
  if (const int synced = calls.Sync(folder.get()); synced < 0 && synced != -EINVAL && synced != -EROFS)
    return ErrnoStatus(-synced, "sync folder of", name);
  return status;
}

}  // namespace platform
