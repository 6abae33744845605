// Wildcard matching with one remembered star: on a mismatch the last star takes one more
// character and matching resumes behind it. Linear in practice, never worse than
// name length x pattern length.
#include "platform/text/wildcard.h"

#include "platform/text/case_map.h"

namespace platform {

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  auto same = [](char a, char b) {
    return ToUpper1252(static_cast<unsigned char>(a)) == ToUpper1252(static_cast<unsigned char>(b));
  };
  constexpr std::size_t kNoStar = std::string_view::npos;
  std::size_t n = 0, p = 0, star = kNoStar, star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (star != kNoStar) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size() || pattern.substr(p) == ".*";
}

}  // namespace platform
