/*
 * Each method works relative to one folder descriptor that the constructor opens and the
 * destructor closes. If that open fails, the descriptor stays -1 and the methods return nullopt,
 * false or an empty list without touching the disk. CreateNew and Rename fit together: a caller
 * can write a file under a spare name and then put it in place of the old one. RandomBytes stands
 * apart and uses none of this state.
 */
#include "platform/files/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/clock.h"

namespace platform {

PrivateFolder::PrivateFolder(const std::string& native_path) {
  if (!native_path.empty()) folder_ = ::open(native_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

PrivateFolder::~PrivateFolder() {
  if (folder_ >= 0) ::close(folder_);
}

std::optional<std::string> PrivateFolder::ReadPrivate(const char* name, std::size_t longest) const {
  if (folder_ < 0) return std::nullopt;
  // O_NONBLOCK keeps a fifo under this name from blocking the open; the kind of file is checked
  // afterwards.
  const int fd = ::openat(folder_, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // One byte of room beyond the limit tells a full file from a longer one: with longest = 100, a
  // read of 101 bytes is refused and one of 100 is returned.
  std::string bytes(longest + 1, '\0');
  ssize_t got = -1;
  // The checks ask the open descriptor, not the name, so the file checked is the file read. If one
  // fails, got stays -1.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      (info.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
    do got = ::read(fd, bytes.data(), bytes.size());
    while (got < 0 && errno == EINTR);
  }
  ::close(fd);
  if (got < 0 || static_cast<std::size_t>(got) > longest) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

bool PrivateFolder::CreateNew(const char* name, std::string_view bytes) const {
  if (folder_ < 0) return false;
  const int fd = ::openat(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // close comes first in the expression, so the descriptor is released even after a short write.
  return ::close(fd) == 0 && written;
}

bool PrivateFolder::Rename(const char* from, const char* to) const {
  return folder_ >= 0 && ::renameat(folder_, from, folder_, to) == 0;
}

void PrivateFolder::Remove(const char* name) const {
  if (folder_ >= 0) (void)::unlinkat(folder_, name, 0);
}

std::vector<std::string> PrivateFolder::Names(int most) const {
  std::vector<std::string> names;
  // closedir closes the descriptor it was given, hence a duplicate; folder_ stays open.
  const int listed = folder_ < 0 ? -1 : ::dup(folder_);
  DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
  if (entries == nullptr) {
    if (listed >= 0) ::close(listed);
    return names;
  }
  int seen = 0;
  while (const dirent* entry = ::readdir(entries)) {
    if (++seen > most) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(entries);
  return names;
}

std::optional<std::int64_t> PrivateFolder::AgeSeconds(const char* name) const {
  struct stat info {};
  if (folder_ < 0 || ::fstatat(folder_, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return UnixSecondsNow() - static_cast<std::int64_t>(info.st_mtime);
}

bool RandomBytes(unsigned char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    // getrandom may deliver fewer bytes than asked or be interrupted, so the loop goes on from
    // what is already filled.
    const ssize_t n = ::getrandom(bytes + done, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform
