// Fuzz target for the text of a hand-over: what is read must be written and read back
// unchanged. A crash or a change is a finding.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Qvt/hand_over.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<HandOverValues> values =
      ParseHandOver(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!values) return 0;
  if (values->userId.empty()) std::abort();
  const std::optional<std::string> text = HandOverText(*values);
  if (!text) {
    // Only values too long together with all four names may not be written back.
    const std::size_t names = 45;
    if (values->userId.size() + values->mandant.size() + values->mandantName.size() + values->date.size() + names <=
        kLongestHandOver)
      std::abort();
    return 0;
  }
  if (ParseHandOver(*text) != values) std::abort();
  return 0;
}
