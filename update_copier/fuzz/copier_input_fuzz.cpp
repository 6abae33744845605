// Fuzz target for what the copier reads: the input's first byte picks what the rest is.
// 0: "Files2cp.txt", whose pairs are read and each target turned into the copier's;
// 1: the copier's command line, split, its reload value taken and the Service program's
// arguments made. Every pair's lines are parts of the text, every token a part of the
// line. A crash or a broken rule is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update_copier/copier_options.h"
#include "update_copier/copy_pairs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    for (const qvtcp::CopyPair& pair : qvtcp::ReadCopyPairs(text)) {
      if (text.find(pair.source) == std::string::npos || text.find(pair.target) == std::string::npos) std::abort();
      (void)qvtcp::CopierTarget(pair.target);
    }
    return 0;
  }
  const std::vector<std::string> tokens = qvtcp::SplitCopierCommandLine(text);
  for (const std::string& token : tokens)
    if (token.empty() || text.find(token) == std::string::npos) std::abort();
  const std::optional<std::string> reload = qvtcp::ReloadValueOf(tokens);
  if (reload && reload->size() >= text.size()) std::abort();
  const std::vector<std::string> arguments = qvtcp::ServiceArguments(reload);
  if (arguments.empty() || arguments.back() != "/U2") std::abort();
  return 0;
}
