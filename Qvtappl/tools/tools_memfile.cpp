// BLoad reads through the platform layer's open of named files, so the path goes through
// NativePath like every other file name of the system and only a plain file is read.
#include "Qvtappl/tools/tools_memfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qvtappl/tools/tools_folder.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtdb/engine_errors.h"
#include "platform/base/text_or_empty.h"
#include "platform/files/read_plain_file.h"

namespace {

// The code of failures that no system call reported, as the file handle's open answers
// them.
constexpr int kMemFileOtherFailure = 2;

[[noreturn]] void MemFileThrowLoadError(const platform::FileStatus& status, const std::string& name,
                                        std::int64_t limit) {
  throw QVTFileError(platform::PlainFileMessage(status, name, limit).c_str(),
                     status.sys_error() != 0 ? status.sys_error() : kMemFileOtherFailure);
}

}  // namespace

void CQVTMemFile::BLoad(const char* path, std::int64_t limit) {
  const std::string name = ResolveInCurrentDir(platform::TextOrEmpty(path));
  limit = std::min<std::int64_t>(limit, kMaxSize);
  platform::File file;
  platform::FileStatus status = platform::OpenPlainFile(name, platform::OpenOptions{}, &file, limit);
  if (!status.ok()) MemFileThrowLoadError(status, name, limit);
  const auto size = static_cast<std::size_t>(file.size_at_open());
  void* buffer = std::malloc(size > 0 ? size : 1);
  if (buffer == nullptr) throw QVTFileError((name + ": out of memory").c_str(), kMemFileOtherFailure);
  std::size_t read = 0;
  status = file.ReadAt(0, buffer, size, &read);
  if (!status.ok() || read != size) {
    std::free(buffer);
    if (!status.ok()) MemFileThrowLoadError(status, name, limit);
    throw QVTFileError((name + ": file shrank while it was read").c_str(), kMemFileOtherFailure);
  }
  Attach(buffer, static_cast<std::uint32_t>(size));
}
