#include "platform/processes/process_identity.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

namespace platform {
namespace {

// The text of /proc/<pid>/stat in one read (the file is produced whole at its first
// read, and its first line is all we look at), or nothing when it cannot be read.
std::optional<std::string_view> ReadStatText(std::uint32_t pid, char (&buffer)[1024]) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%u/stat", pid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ssize_t got;
  do {
    got = read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  close(fd);
  if (got <= 0) return std::nullopt;
  std::string_view text(buffer, static_cast<std::size_t>(got));
  return text.substr(0, text.find('\n'));
}

}  // namespace

// Reads state and start time (fields 3 and 22) of /proc/<pid>/stat. The command name
// (field 2) is in parentheses and may itself hold blanks and parentheses, so the fields
// are counted from the last ')'.
ProcessState ReadProcessState(std::uint32_t pid) {
  ProcessState state;
  char buffer[1024];
  const std::optional<std::string_view> text = ReadStatText(pid, buffer);
  const std::size_t close_at = text ? text->rfind(')') : std::string_view::npos;
  if (close_at == std::string_view::npos) {
    // No /proc entry we may read: ask the system whether the pid exists at all.
    state.running = kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    return state;
  }
  std::string_view rest = text->substr(close_at + 1);
  for (int number = 3;; ++number) {
    const std::size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) break;
    rest.remove_prefix(begin);
    const std::string_view field = rest.substr(0, rest.find(' '));
    rest.remove_prefix(field.size());
    if (number == 3) {
      state.running = field != "Z" && field != "X" && field != "x";
    } else if (number == 22) {
      std::uint64_t ticks = 0;
      auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
      state.start_time_known = error == std::errc() && end == field.data() + field.size();
      state.start_ticks = ticks;
      break;
    }
  }
  return state;
}

uid_t ThisAccount() { return ::geteuid(); }

pid_t ThisProcessId() { return ::getpid(); }

bool ProcessRunsAs(std::uint32_t pid, std::uint64_t start_ticks, uid_t account) {
  if (pid == 0) return false;
  const ProcessState state = ReadProcessState(pid);
  if (!state.running || !state.start_time_known || state.start_ticks != start_ticks) return false;
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%u", pid);
  struct stat info {};
  return ::stat(path, &info) == 0 && info.st_uid == account;
}

}  // namespace platform
