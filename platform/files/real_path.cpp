// RealPath over realpath(3), which allocates the result when given no buffer.
#include "platform/files/real_path.h"

#include <cerrno>
#include <cstdlib>

#include "platform/base/last_error.h"

namespace platform {

FileStatus RealPath(std::string_view path, std::string* real) {
  const std::string text(path);
  char* resolved = ::realpath(text.c_str(), nullptr);
  if (resolved == nullptr) {
    const int error = SetLastErrorFromErrno();
    return FileStatus(error == ENOENT || error == ENOTDIR ? FileCode::kNotFound : FileCode::kBadPath,
                      error, "realpath " + text + ": " + ErrorText(error));
  }
  *real = resolved;
  std::free(resolved);
  return FileStatus::Ok();
}

}  // namespace platform
