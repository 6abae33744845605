// Trimming and list splitting: which blanks go, and which parts of a list stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtcom/text/trim_split.h"

namespace {

using qvttext::kBlank;
using qvttext::kBlankOrTab;

TEST(TrimSplit, TrimRemovesOnlyTheNamedBlanksAtEitherEnd) {
  struct Case {
    std::string_view text;
    std::string_view blanks;
    // Expected results of TrimLeft, TrimRight and Trim for the same input. With kBlank, "\t ab \t"
    // stays whole in all three, because the outer tabs stop the trimming before it reaches the
    // blanks inside them.
    std::string_view left, right, both;
  } cases[] = {
      {"  ab c  ", kBlank, "ab c  ", "  ab c", "ab c"},
      {"\t ab \t", kBlank, "\t ab \t", "\t ab \t", "\t ab \t"},
      {"\t ab \t", kBlankOrTab, "ab \t", "\t ab", "ab"},
      {"   ", kBlank, "", "", ""},
      {"", kBlankOrTab, "", "", ""},
      {"x", kBlank, "x", "x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(qvttext::TrimLeft(c.text, c.blanks), c.left);
    EXPECT_EQ(qvttext::TrimRight(c.text, c.blanks), c.right);
    EXPECT_EQ(qvttext::Trim(c.text, c.blanks), c.both);
  }
}

// Parts are judged empty after trimming: " a , ,b," is cut into " a ", " ", "b" and "", of which
// "a" and "b" remain. Blanks inside a part stay, as in "ein Name".
TEST(TrimSplit, SplitTrimsEachPartAndLeavesEmptyPartsOut) {
  using Parts = std::vector<std::string>;
  struct Case {
    std::string_view text;
    std::string_view blanks;
    Parts parts;
  } cases[] = {
      {"a,b", kBlank, {"a", "b"}},
      {" a , ,b,", kBlank, {"a", "b"}},
      {"a,\tb", kBlank, {"a", "\tb"}},
      {"a,\tb\t", kBlankOrTab, {"a", "b"}},
      {"", kBlank, {}},
      {",,", kBlank, {}},
      {"ein Name", kBlank, {"ein Name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // Comparing whole vectors checks the number and order of the parts too.
    EXPECT_EQ(qvttext::SplitTrimmed(c.text, ',', c.blanks), c.parts);
  }
}

}  // namespace
