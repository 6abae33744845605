// Fuzz target for "UPDATE.CNT": its first two words, each bounded and a part of the text,
// without blanks. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Qvt/program/update_level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<UpdateLevel> level = UpdateLevelOf(text);
  if (!level) return 0;
  for (const std::string& word : {level->first, level->second}) {
    if (word.empty() || word.size() > 64 || text.find(word) == std::string_view::npos) std::abort();
    if (word.find_first_of(" \t\r\n\v\f") != std::string::npos) std::abort();
  }
  return 0;
}
