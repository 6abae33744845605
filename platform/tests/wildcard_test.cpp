// Windows wildcards in folder listings: '*', '?', letter case, and the ".*" ending that
// also matches a name without extension.
#include "platform/text/wildcard.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(WildcardTest, MatchesAsWindowsListings) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"QVT1AA00.REL", "*.REL", true},
      {"qvt1aa00.rel", "*.REL", true},
      {"QVT1AA00.REL", "*.IDX", false},
      {"QVT1AA00.REL", "QVT1??00.*", true},
      {"QVT1A00.REL", "QVT1??00.*", false},  // '?' is exactly one character
      {"BRIEF", "*.*", true},
      {"BRIEF", "BRIEF.*", true},
      {"BRIEF.TXT", "BRIEF.*", true},
      {"BRIEFE", "BRIEF.*", false},
      {"a.b.c", "*.c", true},
      {"abcabd", "*abd", true},  // the star must give back what it took
      {"abcabe", "*abd", false},
      {"", "*", true},
      {"x", "", false},
      {"M\xDCLLER.TXT", "m\xFCller*", true},  // Ü and ü (1252)
      {"\x8A"
       "ECKE",
       "\x9A"
       "ecke",
       true},  // Š and š
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches);
  }
}

}  // namespace
}  // namespace platform
