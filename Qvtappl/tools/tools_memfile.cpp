// BLoad reads through the platform layer's file, so the path goes through NativePath
// like every other file name of the system.
#include "Qvtappl/tools/tools_memfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qvtappl/tools/tools_folder.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtdb/engine_errors.h"
#include "platform/base/text_or_empty.h"
#include "platform/files/file.h"

namespace {

// The code of failures that no system call reported, as the file handle's open answers
// them.
constexpr int kMemFileOtherFailure = 2;

int MemFileStatusCode(const platform::FileStatus& status) {
  return status.sys_error() != 0 ? status.sys_error() : kMemFileOtherFailure;
}

[[noreturn]] void MemFileThrowLoadError(const std::string& text, int code) {
  throw QVTFileError(sformat("BLoad %s", text.c_str()), code);
}

}  // namespace

void CQVTMemFile::BLoad(const char* path) {
  const std::string name = ResolveInCurrentDir(platform::TextOrEmpty(path));
  platform::File file;
  platform::OpenOptions options;
  platform::FileStatus status = file.Open(name, options);
  if (!status.ok()) MemFileThrowLoadError(status.text(), MemFileStatusCode(status));
  std::int64_t size = 0;
  status = file.Size(&size);
  if (!status.ok()) MemFileThrowLoadError(status.text(), MemFileStatusCode(status));
  if (size > static_cast<std::int64_t>(kMaxSize)) {
    MemFileThrowLoadError(name + ": file too large for a memory file", kMemFileOtherFailure);
  }
  void* buffer = std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1);
  if (buffer == nullptr) MemFileThrowLoadError(name + ": out of memory", kMemFileOtherFailure);
  std::size_t read = 0;
  status = file.ReadAt(0, buffer, static_cast<std::size_t>(size), &read);
  if (!status.ok() || read != static_cast<std::size_t>(size)) {
    std::free(buffer);
    if (!status.ok()) MemFileThrowLoadError(status.text(), MemFileStatusCode(status));
    MemFileThrowLoadError(name + ": file shrank while it was read", kMemFileOtherFailure);
  }
  Attach(buffer, static_cast<std::uint32_t>(size));
}
