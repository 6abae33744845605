// Fuzz target for the continuation file ".$MC", read back from the temporary folder. A
// crash, or a file accepted that does not write back to the same bytes, is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Qvt/makro/makro_continuation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<std::vector<MakroMessage>> steps = DecodeMakroContinuation(bytes);
  if (steps && EncodeMakroContinuation(*steps) != bytes) std::abort();
  return 0;
}
