// Fuzz target for the failed-logon file beside the user table: the entries read stay within
// their bounds and come back unchanged when written and read again. A crash or a change
// is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Qvtappl/app/logon_failures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<LogonFailureEntry> entries =
      ParseLogonFailures(std::string_view(reinterpret_cast<const char*>(data), size));
  if (entries.size() > kLogonFailureEntries) std::abort();
  for (const LogonFailureEntry& entry : entries)
    if (entry.count < 1 || entry.userId.empty() || entry.userId.find('\n') != std::string::npos) std::abort();
  if (ParseLogonFailures(LogonFailuresText(entries)) != entries) std::abort();
  return 0;
}
