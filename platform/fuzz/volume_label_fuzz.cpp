// Fuzz target for a volume label as the folder of labels names it (udev's "\xHH" escapes,
// UTF-8): the label never grows, and a name of plain letters and digits comes back as it
// is. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/volume_label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view entry(reinterpret_cast<const char*>(data), size);
  const std::string label = platform::DecodeVolumeLabel(entry);
  if (label.size() > entry.size()) std::abort();
  bool plain = true;
  for (const char c : entry)
    plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_');
  if (plain && label != entry) std::abort();
  return 0;
}
