// instr (exact, optionally ignoring case by bit 5) and alike (approximate search with a
// tolerance): tables worked through by hand from the search's rules.
#include "Qvtcom/text/text_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextSearch, Instr) {
  struct Case {
    const char* text;
    const char* sought;
    bool ignore_case;
    int want;  // index of the hit, -1 for none
  } cases[] = {
      {"Hallo Welt", "Welt", false, 6}, {"Hallo Welt", "welt", false, -1},
      {"Hallo Welt", "welt", true, 6},  {"Hallo", "", false, -1},
      {"ab", "abc", false, -1},         {"abab", "ab", false, 0},
      {"a@b", "`", true, 1},  // "@" and "`" differ only in bit 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "|" + c.sought);
    const char* hit = instr(c.text, c.sought, c.ignore_case);
    EXPECT_EQ(hit ? static_cast<int>(hit - c.text) : -1, c.want);
  }
}

TEST(TextSearch, Alike) {
  struct Case {
    const char* text;
    const char* sought;
    int tolerance;
    bool ignore_case;
    int want;
  } cases[] = {
      {"MEIER", "MEIER", 0, false, 6},    // exact: the position after the match
      {"MAIER", "MEIER", 1, false, 6},    // one miss within the tolerance
      {"SCHMIDT", "MEIER", 1, false, 0},  // every attempt misses too often
      {"AB", "ABC", 1, false, 1},         // running past the end counts as found
      {"meier", "MEIER", 0, true, 6},
      {"meier", "MEIER", 0, false, 0},
      {"A", "AB", 1, false, 0},           // text shorter than tolerance + 1
      {"AB", "ABCDE", 1, false, 0},       // text too short for sought
      {"XXMEIER", "MEIER", 0, false, 8},  // found on a later attempt
      {"MEIER", "MEIER", -1, false, 0},   // a negative tolerance finds nothing
      {"m\xE4rz", "M\xC4RZ", 0, true, 5},  // case folding covers 1252 letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "|" + c.sought + "|" + std::to_string(c.tolerance));
    EXPECT_EQ(alike(c.text, c.sought, c.tolerance, c.ignore_case), c.want);
  }
}

}  // namespace
