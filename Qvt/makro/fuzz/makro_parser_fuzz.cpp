// Fuzz target for the ".MAC" reader: macro files are written by users and passed around.
// A crash, a failure that still hands back steps, or a key stroke without a key is a
// finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Qvt/makro/makro_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<MakroMessage> steps;
  const std::string error = ParseMakro(text, steps);
  if (!error.empty() && !steps.empty()) std::abort();
  for (const MakroMessage& step : steps) {
    if (step.kind < kMakroKeyStroke || step.kind > kMakroInput) std::abort();
    if (step.kind == kMakroKeyStroke && (step.virtualKey == 0 || step.text.empty())) std::abort();
  }
  return 0;
}
