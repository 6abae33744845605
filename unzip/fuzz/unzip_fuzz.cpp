// Fuzz target of the unzip library: the input is an archive, extracted into a fresh
// folder that is removed afterwards. Any result is fine; a crash, a hang, or a file
// written outside the folder (checked after each run) is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "unzip/unzip_interface.h"

namespace {

int DropText(const char*, unsigned long length) { return static_cast<int>(length); }

// Made once, removed when the program ends (never destroyed before that removal).
const std::filesystem::path& WorkFolder() {
  static const auto* folder = [] {
    auto* base = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("unzip_fuzz_" + std::to_string(::getpid())));
    std::filesystem::create_directories(*base);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(WorkFolder(), ignored);
    });
    return base;
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& base = WorkFolder();
  const std::filesystem::path archive = base / "input.zip";
  const std::filesystem::path target = base / "target";
  std::filesystem::remove_all(target);
  std::filesystem::create_directory(target);
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::string archiveName = archive.string();
  const std::string targetName = target.string();
  QvtUnzipOptions options{};
  options.keep_folders = 1;
  options.overwrite_all = 1;
  options.archive = archiveName.c_str();
  options.target_folder = targetName.c_str();
  QvtUnzipCallbacks callbacks{};
  callbacks.print = DropText;
  Wiz_SingleEntryUnzip(0, nullptr, 0, nullptr, &options, &callbacks);
  // Nothing but the archive and the target folder may be in the work folder.
  for (const auto& entry : std::filesystem::directory_iterator(base))
    if (entry.path() != archive && entry.path() != target) std::abort();
  std::filesystem::remove_all(target);
  return 0;
}
