// Sort index lines: the layout taken, everything else refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvt/reports/sort_line.h"

namespace {

// Each case goes through ParseSortLine, and the last check goes the other way, through
// FormatSortLine.
TEST(SortLine, OnlyTheExactLayoutIsTaken) {
  struct Case {
    std::string line;
    bool taken;
    int place;
    std::int64_t main;
    std::int64_t position;
  };
  // The 14 characters of "30,00000000001" are the shortest line taken here; with no position
  // behind the main link, or only a comma, positionLink must be 0.
  const std::vector<Case> cases = {
      {"01,00000000128,00000000512,Meier", true, 1, 128, 512},
      {"30,00000000001", true, 30, 1, 0},
      {"02,00000000007,", true, 2, 7, 0},
      {"00,00000000128,00000000000,x", false, 0, 0, 0},   // no mask 0
      {"31,00000000128,00000000000,x", false, 0, 0, 0},   // nor 31
      {"01,0000000012", false, 0, 0, 0},                  // too short
      {"01;00000000128,00000000000,x", false, 0, 0, 0},   // no comma
      {"01,000000001x8,00000000000,x", false, 0, 0, 0},   // not a number
      {"01,00000000128;00000000000,x", false, 0, 0, 0},   // no comma before the position
      {"01,00000000128,0000000051x,x", false, 0, 0, 0},
      {"-1,00000000128,00000000000,x", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SortLine parsed;
    ASSERT_EQ(ParseSortLine(c.line, parsed), c.taken);
    // A refused line leaves parsed unchecked, so the zeros in those cases are only fillers.
    if (!c.taken) continue;
    EXPECT_EQ(parsed.place, c.place);
    EXPECT_EQ(parsed.mainLink, c.main);
    EXPECT_EQ(parsed.positionLink, c.position);
  }
  // Zero-padding to 2, 11 and 11 digits plus three commas puts the text at offset 27.
  EXPECT_EQ(FormatSortLine({3, 42, 7}, "Kunde"), "03,00000000042,00000000007,Kunde");
}

}  // namespace
