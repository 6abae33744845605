// The scratch folder of the engine's fuzz targets: one folder per process (in shared
// memory when there is one, so a run is not slowed by the disk), and writing an input
// into a file of it. Removed when the process ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace qvtdb_fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::filesystem::path made = base / ("qvtdb-fuzz-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(made);
    return made;
  }();
  static const struct Remover {
    ~Remover() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } remover;
  return folder;
}

// Writes the bytes to `name` in the scratch folder (replacing it) and returns its path.
inline std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  const std::string path = (ScratchFolder() / name).string();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  return path;
}

}  // namespace qvtdb_fuzz
