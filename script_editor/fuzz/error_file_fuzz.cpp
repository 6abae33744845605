// Fuzz target for the compiler's error file as the error windows show it: any bytes give
// well-formed UTF-8 without a carriage return, and a text of plain ASCII lines ended by
// line feeds comes back as it is. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script_editor/error_file.h"

namespace {

bool WellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = morvscript::ErrorFileText(bytes);
  if (!WellFormedUtf8(text) || text.find('\r') != std::string::npos) std::abort();
  bool plain = true;
  for (const char c : bytes) plain = plain && c != '\r' && static_cast<unsigned char>(c) < 0x80;
  if (plain && text != bytes) std::abort();
  return 0;
}
