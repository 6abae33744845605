// The scratch folder of the fuzz targets that need files: one folder per process, made
// on first use under $QVT_FUZZ_SCRATCH (scripts/fuzz.sh points it at a folder of the run
// that it removes afterwards, also after a crash), else in shared memory when there is
// one (a run is not slowed by the disk), else in the temporary folder. The folder is
// removed when the process ends normally. A target empties it at the start of each input,
// so that an input found by a campaign reproduces alone.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace qvtfuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    const char* chosen = std::getenv("QVT_FUZZ_SCRATCH");
    std::filesystem::path base = chosen != nullptr && *chosen != 0 ? std::filesystem::path(chosen)
                                 : std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    std::random_device random;
    for (;;) {
      std::filesystem::path made =
          base / ("qvt-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
      if (std::filesystem::create_directory(made)) return made;
    }
  }();
  static const struct Remover {
    ~Remover() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } remover;
  return folder;
}

// Removes everything in the scratch folder.
inline void EmptyScratchFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder())) {
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

// Writes the bytes to `name` in the scratch folder (replacing it) and returns its path.
inline std::string WriteScratchFile(std::string_view name, const void* data, std::size_t size) {
  const std::string path = (ScratchFolder() / name).string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  return path;
}

// The scratch folder as the process's working folder while the object lives, for code
// that writes files named by its input relative to the working folder. The folder is
// emptied on entry.
class ScratchWorkingFolder {
 public:
  ScratchWorkingFolder() : previous_(std::filesystem::current_path()) {
    EmptyScratchFolder();
    std::filesystem::current_path(ScratchFolder());
  }
  ~ScratchWorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  ScratchWorkingFolder(const ScratchWorkingFolder&) = delete;
  ScratchWorkingFolder& operator=(const ScratchWorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace qvtfuzz
