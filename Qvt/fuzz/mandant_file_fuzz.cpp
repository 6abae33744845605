// Fuzz target for a firm's "MANDANT.TXT": its name is the first line, bounded, without a
// line end, and a part of the text. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Qvt/qvt_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CString name = MandantNameOf(text);
  if (name.size() > kMandantNameLimit || text.substr(0, name.size()) != name) std::abort();
  if (name.find_first_of("\r\n") != CString::npos) std::abort();
  return 0;
}
