// Fuzz target for the runtime program's configuration texts: every CR LF line of the
// input goes through the "QVTCONF" database and run-time keys, and the whole input is
// searched for a "VERSION.MPJ" section "[RUNTIME]". Whatever the lines say, the numbers
// they set stay within their bounds; a crash or a number out of bounds is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qvt/runtime_config.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/mask_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    ApplyDatabaseConfigLine(line);
    ApplyRuntimeConfigLine(line);
    start = end + 2;
  }
  if (maxcachepos < 1 || maxcachepos > kMaxCachePosLimit) std::abort();
  if (GetTableCache() < 0 || GetTableCache() > kMaskCacheLimit) std::abort();
  if (MaxFinfoPages() < 2 || MaxFinfoPages() > kFinfoPagesLimit) std::abort();
  if (ProjectRuntimeSection(text).size() > text.size()) std::abort();
  return 0;
}
