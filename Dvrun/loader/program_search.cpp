// The program search (the name as given, the script include folder, the start-up path),
// whole-file reads, the start-up path and bload.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Dvrun/loader/loader_internal.h"
#include "Dvrun/loader/program_loader.h"
#include "Dvrun/machine/mac_error.h"
#include "Qvtcom/base/library_startup.h"
#include "platform/files/read_plain_file.h"

namespace dvrun {
namespace {

// No compiled program comes near this; a larger file is refused before it is read.
constexpr std::int64_t kMaxProgramFileSize = std::int64_t{256} << 20;

struct StartupPathState {
  std::mutex lock;
  std::string path;
};

StartupPathState& Startup() {
  static StartupPathState state;
  return state;
}

[[noreturn]] void CannotLoad(std::string_view path) { ThrowMacError(kTextCannotLoad, kErrCannotLoad, path); }

bool IsMissing(const platform::FileStatus& status) {
  return status.code() == platform::FileCode::kNotFound || status.code() == platform::FileCode::kBadPath;
}

// Opens `path` for reading as a plain file of a program's size; false when there is no
// such file. A fifo, a device, a folder or a file too large is refused in German, naming
// the file: none of them is a program, and a fifo would hold the open.
bool OpenExisting(const std::string& path, platform::File* file) {
  const platform::FileStatus status =
      platform::OpenPlainFile(path, platform::OpenOptions{}, file, kMaxProgramFileSize);
  if (status.ok()) return true;
  if (IsMissing(status)) return false;
  ThrowMacError(platform::PlainFileMessage(status, path, kMaxProgramFileSize), kErrCannotLoad);
}

std::vector<std::uint8_t> ReadAll(platform::File& file, const std::string& path, std::int64_t limit) {
  std::int64_t size = 0;
  if (!file.Size(&size).ok() || size > kMaxProgramFileSize) CannotLoad(path);
  if (limit > 0 && size > limit) size = limit;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t read = 0;
  if (!file.ReadAt(0, bytes.data(), bytes.size(), &read).ok() || read != bytes.size()) {
    (void)file.Close();
    CannotLoad(path);
  }
  (void)file.Close();
  return bytes;
}

}  // namespace

namespace internal {

std::vector<std::uint8_t> ReadProgramFile(std::string_view name) {
  std::vector<std::string> places;
  places.emplace_back(name);
  if (IncludePath != nullptr) places.push_back(std::string(IncludePath).append(name));
  places.push_back(StartupPath().append(name));
  for (const std::string& path : places) {
    platform::File file;
    if (OpenExisting(path, &file)) return ReadAll(file, path, 0);
  }
  ThrowMacError(kTextFileNotFound, kErrFileNotFound, places.back());
}

}  // namespace internal

void SetStartupPath(std::string_view path) {
  if (!path.empty() && path.front() == '"') {
    path.remove_prefix(1);
    if (!path.empty() && path.back() == '"') path.remove_suffix(1);
  }
  std::size_t separator = path.find_last_of("\\/");
  // As SString::ExtractPathName: empty when there is none or it is the first character.
  std::string folder = separator == std::string_view::npos || separator == 0
                           ? std::string()
                           : std::string(path.substr(0, separator + 1));
  StartupPathState& s = Startup();
  std::lock_guard<std::mutex> guard(s.lock);
  s.path = std::move(folder);
}

std::string StartupPath() {
  StartupPathState& s = Startup();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.path;
}

void* bload(const char* file, void* buffer, std::int32_t limit, std::int32_t /*unused*/) {
  if (file == nullptr || (buffer != nullptr && limit <= 0)) return nullptr;
  platform::File handle;
  std::string path(file);
  if (!platform::OpenPlainFile(path, platform::OpenOptions{}, &handle).ok()) return nullptr;
  std::vector<std::uint8_t> bytes = ReadAll(handle, path, limit);
  void* target = buffer != nullptr ? buffer : std::malloc(bytes.empty() ? 1 : bytes.size());
  if (target == nullptr) CannotLoad(path);
  std::memcpy(target, bytes.data(), bytes.size());
  return target;
}

void bunload(void* buffer) { std::free(buffer); }

}  // namespace dvrun
