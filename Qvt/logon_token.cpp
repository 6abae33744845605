// A token's file is named by the token (32 hex digits, from the system's random source)
// and holds four lines: the user id, the pid and start time (clock ticks after boot) of
// the process that made it, and the Unix second it was made. Ended programs leave no
// power behind: their tokens fail the process check, and making a token sweeps the
// folder of tokens that can no longer be spent and of what a killed program left.
#include "Qvt/logon_token.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "Qvtcom/base/c_numbers.h"
#include "platform/base/clock.h"
#include "platform/files/account_folder.h"
#include "platform/processes/process_identity.h"

namespace {

constexpr std::size_t kTokenBytes = 16;
constexpr int kLongestSweep = 1000;

bool IsTokenName(std::string_view name) {
  if (name.size() != 2 * kTokenBytes) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::string> NewTokenName() {
  unsigned char bytes[kTokenBytes];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return std::nullopt;
  static const char kDigits[] = "0123456789abcdef";
  std::string name;
  for (unsigned char b : bytes) {
    name += kDigits[b >> 4];
    name += kDigits[b & 15];
  }
  return name;
}

std::int64_t NumberOf(const std::string& text, bool* ok) {
  bool found = false;
  const std::int64_t value = qvtcom::ParseCLong(text.c_str(), &found);
  if (!found || std::to_string(value) != text) *ok = false;
  return value;
}

// The content of a token file: a plain file of the account's, not open to others.
std::optional<LogonTokenFile> ReadTokenFile(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  char buffer[kLongestTokenFile + 1];
  ssize_t got = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      (info.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
    do got = ::read(fd, buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
  }
  ::close(fd);
  if (got <= 0) return std::nullopt;
  return ParseLogonTokenFile(std::string_view(buffer, static_cast<std::size_t>(got)));
}

bool Fresh(const LogonTokenFile& file) {
  const std::int64_t age = platform::UnixSecondsNow() - file.made;
  return age >= 0 && age <= kLogonTokenSeconds;
}

// Removes the tokens that can no longer be spent: too old, or made by a program that ended.
void Sweep(int folder) {
  const int listed = ::dup(folder);
  DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
  if (entries == nullptr) {
    if (listed >= 0) ::close(listed);
    return;
  }
  int seen = 0;
  while (const dirent* entry = ::readdir(entries)) {
    if (++seen > kLongestSweep) break;
    const std::string_view name = entry->d_name;
    if (name.size() > 2 * kTokenBytes && IsTokenName(name.substr(0, 2 * kTokenBytes))) {
      // A draft or a taken token that its program left when it was killed.
      struct stat info {};
      if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          platform::UnixSecondsNow() - info.st_mtime > kLogonTokenSeconds)
        (void)::unlinkat(folder, entry->d_name, 0);
      continue;
    }
    if (!IsTokenName(name)) continue;
    const std::optional<LogonTokenFile> file = ReadTokenFile(folder, entry->d_name);
    if (file && Fresh(*file) &&
        platform::ProcessRunsAs(static_cast<std::uint32_t>(file->issuer), static_cast<std::uint64_t>(file->issuerStart),
                                ::geteuid()))
      continue;
    (void)::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(entries);
}

class FolderHandle {
 public:
  FolderHandle() {
    const std::string path = platform::AccountFolder(kLogonTokenFolder);
    if (!path.empty()) fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  ~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace

std::optional<LogonTokenFile> ParseLogonTokenFile(std::string_view text) {
  if (text.size() > kLongestTokenFile) return std::nullopt;
  std::string lines[4];
  for (std::string& line : lines) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    line = std::string(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (!text.empty()) return std::nullopt;
  bool ok = true;
  LogonTokenFile file{lines[0], NumberOf(lines[1], &ok), NumberOf(lines[2], &ok), NumberOf(lines[3], &ok)};
  if (!ok || file.userId.empty()) return std::nullopt;
  return file;
}

std::optional<std::string> MakeLogonToken(const std::string& userId) {
  if (userId.empty() || userId.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  const FolderHandle folder;
  if (folder.fd() < 0) return std::nullopt;
  Sweep(folder.fd());
  const pid_t self = ::getpid();
  const platform::ProcessState state = platform::ReadProcessState(static_cast<std::uint32_t>(self));
  const std::optional<std::string> name = NewTokenName();
  if (!state.start_time_known || !name) return std::nullopt;
  const std::string text = userId + "\n" + std::to_string(self) + "\n" + std::to_string(state.start_ticks) + "\n" +
                           std::to_string(platform::UnixSecondsNow()) + "\n";
  if (text.size() > kLongestTokenFile) return std::nullopt;
  // Written under a name no spender looks for, then renamed: a token is whole or absent.
  const std::string draft = *name + ".neu";
  const int fd = ::openat(folder.fd(), draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written || ::renameat(folder.fd(), draft.c_str(), folder.fd(), name->c_str()) != 0) {
    (void)::unlinkat(folder.fd(), draft.c_str(), 0);
    return std::nullopt;
  }
  return name;
}

bool SpendLogonToken(const std::string& token, const std::string& userId, pid_t issuer) {
  if (!IsTokenName(token) || issuer <= 0) return false;
  const FolderHandle folder;
  if (folder.fd() < 0) return false;
  // Only one start can take the token away under its name; whoever gets it spends it.
  const std::string spent = token + ".weg" + std::to_string(::getpid());
  if (::renameat(folder.fd(), token.c_str(), folder.fd(), spent.c_str()) != 0) return false;
  const std::optional<LogonTokenFile> file = ReadTokenFile(folder.fd(), spent.c_str());
  (void)::unlinkat(folder.fd(), spent.c_str(), 0);
  return file && file->userId == userId && file->issuer == issuer && Fresh(*file) &&
         platform::ProcessRunsAs(static_cast<std::uint32_t>(issuer), static_cast<std::uint64_t>(file->issuerStart),
                                 ::geteuid());
}

void DropLogonToken(const std::string& token) {
  if (!IsTokenName(token)) return;
  const FolderHandle folder;
  if (folder.fd() < 0) return;
  const std::optional<LogonTokenFile> file = ReadTokenFile(folder.fd(), token.c_str());
  if (file && file->issuer == ::getpid()) (void)::unlinkat(folder.fd(), token.c_str(), 0);
}
