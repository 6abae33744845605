// Fuzz target for a macro's description (".MAD"), as the macro manager lists it: the input
// is written as the description of a macro in a folder of its own and the folder listed.
// The description shown is the file's text whole. A crash or a broken rule is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Qvt/jobs/macro_store.h"

namespace {

// A folder of this process's own, removed at its end.
struct MacroFolder {
  MacroFolder()
      : path(std::filesystem::temp_directory_path().string() + "/qvt-macro-fuzz-" + std::to_string(::getpid()) + "/") {
    std::filesystem::create_directories(path);
    std::ofstream(path + "Gruss.MAC") << "Text \"Hallo\"";
  }
  ~MacroFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MacroFolder made;
  const std::string& folder = made.path;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(folder + "Gruss.MAD", std::ios::binary | std::ios::trunc) << text;
  const std::vector<MacroEntry> entries = ListMacros(MacroFolders{folder, folder + "fehlt/"});
  if (entries.size() != 1 || entries[0].name != "Gruss" || entries[0].description != text) std::abort();
  return 0;
}
