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
  // Users' accounts within the bound, and one account of unknown ids (an empty id) at most.
  std::size_t unknownIds = 0;
  for (const LogonFailureEntry& entry : entries) {
    if (entry.userId.empty()) ++unknownIds;
    if (entry.count < 1 || entry.userId.find('\n') != std::string::npos) std::abort();
  }
  if (unknownIds > 1 || entries.size() - unknownIds > kLogonFailureEntries) std::abort();
  if (ParseLogonFailures(LogonFailuresText(entries)) != entries) std::abort();
  return 0;
}
