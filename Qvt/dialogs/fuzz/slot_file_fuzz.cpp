// Fuzz target for the slot file of "Laden/Speichern": the texts read, written and read
// again must come back unchanged. A crash or a change is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Qvt/dialogs/slot_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SlotTexts texts = DecodeSlotFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (DecodeSlotFile(EncodeSlotFile(texts)) != texts) std::abort();
  return 0;
}
