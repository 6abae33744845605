// Environment variables and the program folder (read through /proc/self/exe).
#include "platform/base/environment.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/base/last_error.h"

namespace platform {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
  if (name.empty() || name.find('=') != std::string::npos) {
    SetLastError(EINVAL);
    return false;
  }
  int result = value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  if (result != 0) SetLastErrorFromErrno();
  return result == 0;
}

std::string ProgramFolder() {
  // readlink alone: read_symlink would look at the link with lstat first.
  char buffer[4096];
  const ssize_t got = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (got <= 0 || static_cast<std::size_t>(got) >= sizeof buffer) return {};
  return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(got))).parent_path().string();
}

}  // namespace platform
