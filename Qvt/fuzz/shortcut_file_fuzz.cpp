// Fuzz target for the shortcut file "SHORTKEY.TXT": the input is read into the ten slots;
// the texts read, written and read again must come back unchanged. A crash or a change
// is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Qvt/shortcut_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ShortcutTexts texts;
  const int records = DecodeShortcutFile(std::string_view(reinterpret_cast<const char*>(data), size), texts);
  if (records < 0 || records > kShortcutSlots) std::abort();
  ShortcutTexts again;
  if (DecodeShortcutFile(EncodeShortcutFile(texts), again) != kShortcutSlots || again != texts) std::abort();
  return 0;
}
