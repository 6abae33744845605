// Fuzz target for the text of a logon token's file: what is taken has four lines, a user
// id and three plain decimals. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "Qvt/logon_token.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<LogonTokenFile> file = ParseLogonTokenFile(text);
  if (!file) return 0;
  if (file->userId.empty() || file->userId.find('\n') != std::string::npos || size > kLongestTokenFile) std::abort();
  const std::string again = file->userId + "\n" + std::to_string(file->issuer) + "\n" +
                            std::to_string(file->issuerStart) + "\n" + std::to_string(file->made) + "\n";
  if (again != text) std::abort();
  return 0;
}
