// Fuzz target for the path list "Pfade.cfg" and its variable expansion: the input is the
// list, then (after a "=#=#=#=#" line, see Qvtcom/fuzz/fuzz_parts.h) table names to look
// up, one a line, then the value of the environment variable QVTFUZZ, which lists may
// name as %QVTFUZZ%. The list lies in the data folder (the scratch folder), is read
// anew for each input, and every name is looked up; the expansion also runs over the
// list text itself. Every outcome must be a folder or a QVTError.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/fuzz/fuzz_parts.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/path_list.h"

namespace {

constexpr int kMaxNamesLookedUp = 16;

SString Text(std::string_view bytes) {
  const std::string text(bytes.substr(0, bytes.find('\0')));
  return SString(text.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = qvtfuzz::SplitParts(data, size, 3);
  qvtfuzz::EmptyScratchFolder();
  qvtfuzz::WriteScratchFile("Pfade.cfg", parts[0].data(), parts[0].size());
  const std::string variable(parts[2].substr(0, parts[2].find('\0')));
  if (::setenv("QVTFUZZ", variable.c_str(), 1) != 0) std::abort();
  const SString folder((qvtfuzz::ScratchFolder().string() + "/").c_str());
  qvtdb::ReloadPathList();
  (void)qvtdb::ExpandEnvironmentVariables(Text(parts[0]));
  std::string_view names = parts[1];
  for (int n = 0; n < kMaxNamesLookedUp && !names.empty(); ++n) {
    const std::size_t end = names.find('\n');
    const std::string_view name = names.substr(0, end);
    names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    try {
      (void)qvtdb::SearchPath(folder, folder, Text(name));
    } catch (const QVTError&) {
      // A list that cannot be read.
    }
  }
  return 0;
}
