// Fuzz target for wildcard matching of file names, whose patterns users type: the input
// is a name, a zero byte and a pattern. The match must agree with a plain reference
// matcher that tries every way a '*' can split the name (quadratic, so inputs are cut to
// a few hundred bytes); a disagreement, a crash or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/text/case_map.h"
#include "platform/text/wildcard.h"

namespace {

constexpr std::size_t kWildcardReferenceLimit = 300;

bool SameLetter(char a, char b) {
  return platform::ToUpper1252(static_cast<unsigned char>(a)) ==
         platform::ToUpper1252(static_cast<unsigned char>(b));
}

// What is left of the pattern when the name is used up: only stars, or stars and ".*".
bool MatchesEmptyName(std::string_view pattern) {
  while (!pattern.empty() && pattern.front() == '*') pattern.remove_prefix(1);
  return pattern.empty() || pattern == ".*";
}

// matches[n][p]: name from n matches pattern from p.
bool ReferenceMatch(std::string_view name, std::string_view pattern) {
  const std::size_t columns = pattern.size() + 1;
  std::vector<char> matches((name.size() + 1) * columns, 0);
  auto at = [&](std::size_t n, std::size_t p) -> char& { return matches[n * columns + p]; };
  for (std::size_t p = 0; p <= pattern.size(); ++p)
    at(name.size(), p) = MatchesEmptyName(pattern.substr(p));
  for (std::size_t n = name.size(); n-- > 0;) {
    for (std::size_t p = pattern.size() + 1; p-- > 0;) {
      if (p == pattern.size()) {
        at(n, p) = 0;
      } else if (pattern[p] == '*') {
        at(n, p) = at(n, p + 1) || at(n + 1, p);
      } else {
        at(n, p) = (pattern[p] == '?' || SameLetter(pattern[p], name[n])) && at(n + 1, p + 1);
      }
    }
  }
  return at(0, 0) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view name = input.substr(0, split);
  const std::string_view pattern =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  const bool matched = platform::MatchesWildcard(name, pattern);
  if (name.size() <= kWildcardReferenceLimit && pattern.size() <= kWildcardReferenceLimit &&
      matched != ReferenceMatch(name, pattern)) {
    std::abort();
  }
  return 0;
}
