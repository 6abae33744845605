// MatchPattern: whole-text wildcard matches, case-sensitive, with sets and ranges.
#include "Qvtcom/text/match_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MatchPattern, Table) {
  struct Case {
    const char* text;
    const char* pattern;
    int want;
  } cases[] = {
      {"Rechnung.txt", "*.txt", 1}, {"Rechnung.txt", "R?ch*", 1},
      {"Rechnung.txt", "[a-z]*", 0}, {"rechnung.txt", "[a-z]*", 1},
      {"", "*", 1},                 {"", "", 1},
      {"a", "", 0},                 {"", "?", 0},
      {"abc", "a?c", 1},            {"ac", "a?c", 0},
      {"Rechnung.txt", "*.TXT", 0},  {"abc", "ab", 0},
      {"abcabd", "*abd", 1},        {"abcabc", "*abd", 0},  // the star backs off
      {"axxbyyc", "a*b*c", 1},      {"abc", "a**c", 1},
      {"b1", "[abc][0-9]", 1},      {"d1", "[abc][0-9]", 0},
      {"-", "[-x]", 1},
      {"a", "[a-]", 0},             {"a", "[ab-]", 1},  // a hit ends the set before "-]"
      {"b", "[ab-]", 0},
      {"a", "[a", 0},               {"a]", "[a]]", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    EXPECT_EQ(MatchPattern(c.text, c.pattern), c.want);
  }
}

// A pattern of many stars against a long text that fails only at its end must not take
// time exponential in the stars.
TEST(MatchPattern, ManyStarsStayFast) {
  const std::string text(2000, 'a');
  EXPECT_EQ(MatchPattern(text.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b"), 0);
}

}  // namespace
