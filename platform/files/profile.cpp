// Profile files. A write takes an exclusive flock on "<file>.lock" beside the file for
// its read-change-write cycle and puts a complete new file in the old one's place
// (ReplaceFileContents). Readers take no lock: the rename replaces the file in one step,
// so they see the old text or the new one.
#include "platform/files/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <vector>

#include "platform/base/environment.h"
#include "platform/base/last_error.h"
#include "platform/files/replace_file.h"
#include "platform/text/ini_text.h"

namespace platform {
namespace {

// A profile holds a few hundred values.
constexpr std::size_t kLongestProfile = 1024 * 1024;

std::string HomeFolder() {
  if (auto home = EnvironmentVariable("HOME"); home && !home->empty()) return *home;
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return {};
}

bool UsableKey(const std::string& key) {
  return !key.empty() && key.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// The whole file; an absent file reads as empty text, an unreadable one as nullopt.
std::optional<std::string> ReadFileText(const std::string& path) {
  // A plain file only, and bounded: a fifo by the name would block the open, a device
  // such as /dev/zero would read without end.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::string();
    SetLastErrorFromErrno();
    return std::nullopt;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kLongestProfile) {
    SetLastErrorFromErrno();
    close(fd);
    return std::nullopt;
  }
  std::string text;
  char chunk[8192];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > kLongestProfile) {
      SetLastErrorFromErrno();
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

// Creates the folder and any missing parents; the last one only for the user.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    bool last = slash == std::string::npos;
    if (mkdir(part.c_str(), last ? 0700 : 0755) != 0 && errno != EEXIST) {
      SetLastErrorFromErrno();
      return false;
    }
    if (last) return true;
  }
}

// Holds an exclusive flock on a lock file for the life of the object.
class WriteLock {
 public:
  explicit WriteLock(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      SetLastErrorFromErrno();
      return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno();
      close(fd_);
      fd_ = -1;
      return;
    }
  }
  ~WriteLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the flock
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The profile as a whole new file, so that a kill or a full disk never leaves half of it.
bool ReplaceProfileFile(const std::string& path, std::string_view text) {
  const FileStatus status = ReplaceFileContents(path, text);
  if (!status.ok()) SetLastError(status.sys_error() != 0 ? status.sys_error() : EIO);
  return status.ok();
}

}  // namespace

std::string ProfileFolder() {
  if (auto config = EnvironmentVariable("XDG_CONFIG_HOME"); config && !config->empty() &&
                                                            config->front() == '/') {
    return *config + "/qvt";
  }
  std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + "/.config/qvt";
}

std::string Profile::FilePath() const {
  if (!UsableKey(key_)) return {};
  std::string folder = ProfileFolder();
  if (folder.empty()) return {};
  return folder + "/" + key_ + ".ini";
}

std::string Profile::GetString(std::string_view section, std::string_view name,
                               std::string_view default_value) const {
  return ProfileSnapshot(*this).GetString(section, name, default_value);
}

std::int32_t Profile::GetInt(std::string_view section, std::string_view name,
                             std::int32_t default_value) const {
  std::string text = GetString(section, name, {});
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return default_value;
  if (text[start] == '+') ++start;
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  (void)end;
  return error == std::errc() ? value : default_value;
}

bool Profile::WriteString(std::string_view section, std::string_view name,
                          std::string_view value) const {
  std::string path = FilePath();
  if (path.empty() || !IniCanStore(section, name, value)) {
    SetLastError(EINVAL);
    return false;
  }
  if (!MakeFolders(path.substr(0, path.rfind('/')))) return false;
  WriteLock lock(path + ".lock");
  if (!lock.held()) return false;
  std::optional<std::string> text = ReadFileText(path);
  if (!text) return false;
  return ReplaceProfileFile(path, IniAssign(*text, section, name, value));
}

bool Profile::WriteInt(std::string_view section, std::string_view name,
                       std::int32_t value) const {
  return WriteString(section, name, std::to_string(value));
}

ProfileSnapshot::ProfileSnapshot(const Profile& profile) {
  const std::string path = profile.FilePath();
  if (!path.empty()) text_ = ReadFileText(path);
}

std::string ProfileSnapshot::GetString(std::string_view section, std::string_view name,
                                       std::string_view default_value) const {
  if (!text_) return std::string(default_value);
  std::optional<std::string> value = IniLookup(*text_, section, name);
  return value ? *value : std::string(default_value);
}

}  // namespace platform
