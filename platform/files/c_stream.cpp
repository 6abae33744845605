// fopen's modes turned into open(2) flags, the file opened through the seam and wrapped
// with fdopen. O_CLOEXEC is added to every open, which fopen would only do for an "e" in
// the mode. When fdopen fails the descriptor is closed through the seam again.
#include "platform/files/c_stream.h"

#include <fcntl.h>

#include <cstring>

#include "platform/files/file_system_calls.h"
#include "platform/files/native_path.h"

namespace platform {
namespace {

// The open flags of an fopen mode, or -1 when the mode is not one.
int StreamOpenFlags(const char* mode) {
  if (mode == nullptr) return -1;
  const bool update = std::strchr(mode, '+') != nullptr;
  int flags = O_CLOEXEC;
  switch (mode[0]) {
    case 'r':
      flags |= update ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags |= (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return -1;
  }
  if (std::strchr(mode, 'x') != nullptr) flags |= O_EXCL;
  return flags;
}

}  // namespace

std::FILE* OpenNativeStream(const std::string& native_path, const char* mode) {
  const int flags = StreamOpenFlags(mode);
  if (flags < 0) return nullptr;
  FileSystemCalls& calls = CurrentFileSystemCalls();
  const int os_file = calls.Open(native_path.c_str(), flags, 0666);
  if (os_file < 0) return nullptr;
  std::FILE* stream = ::fdopen(os_file, mode);
  if (stream == nullptr) (void)calls.Close(os_file);
  return stream;
}

std::FILE* OpenStream(std::string_view path, const char* mode) {
  std::string native;
  if (!NativePath(path, &native).ok()) return nullptr;
  return OpenNativeStream(native, mode);
}

}  // namespace platform
