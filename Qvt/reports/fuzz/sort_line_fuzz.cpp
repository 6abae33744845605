// Fuzz target for the lines of a sort index file: every line of the input is parsed; a
// line taken must name a mask 1 to 30 and read back the same after formatting. A crash or
// a difference is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Qvt/reports/sort_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    SortLine parsed;
    if (ParseSortLine(line, parsed)) {
      if (parsed.place < 1 || parsed.place > 30 || parsed.mainLink < 0 || parsed.positionLink < 0) std::abort();
      SortLine again;
      if (!ParseSortLine(FormatSortLine(parsed, "k"), again) || again.place != parsed.place ||
          again.mainLink != parsed.mainLink || again.positionLink != parsed.positionLink)
        std::abort();
    }
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
