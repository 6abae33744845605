// The key descriptor: chains, the header key of width 0, and every damaged form ending
// in the one descriptor error rather than keys placed outside a line.
#include "Qvt/reports/sort/sort_descriptor.h"

#include <gtest/gtest.h>

#include "Qvtcom/store/qvterror.h"

namespace qvtsort {
namespace {

// Feeds descriptor texts straight to ParseSortDescriptor, without files, and checks the keys,
// their columns and the line length, or the one error text that damaged input must give.
TEST(SortDescriptor, ChainsJoinPairsIntoOneKeyNamedByTheFirstNumber) {
  // The header pair (0, -4) leads the sort fields: its chain sorts by the first field.
  const SortDescriptor d = ParseSortDescriptor(
      "5\r\n26\r\nC:\\USER\\KUNDEN\r\n0\r\n-4\r\n20\r\n1\r\n5\r\n-7\r\n3\r\n9\r\n8\r\n2\r\n");
  EXPECT_EQ(d.prefixLength, 26);
  EXPECT_EQ(d.outputBase, "C:\\USER\\KUNDEN");
  ASSERT_EQ(d.keys.size(), 3u);
  EXPECT_EQ(d.keys[0].number, 4);
  EXPECT_EQ(d.keys[0].length, 20);
  // Keys follow the prefix without gaps: 26, then 26 + 20 = 46, then 46 + 8 = 54. The zero-width
  // header pair adds nothing to its chain's length.
  EXPECT_EQ(d.keys[0].start, 26);
  EXPECT_EQ(d.keys[1].number, 7);
  EXPECT_EQ(d.keys[1].length, 8);
  EXPECT_EQ(d.keys[1].start, 46);
  EXPECT_EQ(d.keys[2].number, 2);
  EXPECT_EQ(d.keys[2].start, 54);
  EXPECT_EQ(d.lineLength, 26 + 20 + 8 + 8 + 2);
}

TEST(SortDescriptor, DamagedDescriptorsAreTheDescriptorError) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"empty", ""},
      {"negative count", "-1\r\n26\r\nK\r\n"},
      {"negative prefix", "1\r\n-26\r\nK\r\n5\r\n1\r\n"},
      {"no output base", "1\r\n26\r\n\r\n5\r\n1\r\n"},
      {"missing pair", "2\r\n26\r\nK\r\n5\r\n1\r\n"},
      {"not a number", "1\r\n26\r\nK\r\nfünf\r\n1\r\n"},
      {"number with rest", "1\r\n26\r\nK\r\n5x\r\n1\r\n"},
      {"key of length 0", "1\r\n26\r\nK\r\n0\r\n1\r\n"},
      {"negative length", "1\r\n26\r\nK\r\n-5\r\n1\r\n"},
      {"chain past K", "1\r\n26\r\nK\r\n5\r\n-1\r\n3\r\n2\r\n"},
      {"too many pairs", "50\r\n26\r\nK\r\n"},
      {"line beyond limit", "1\r\n26\r\nK\r\n2000000\r\n1\r\n"},
      {"overflowing number", "1\r\n26\r\nK\r\n99999999999\r\n1\r\n"},
      {"most negative number", "1\r\n26\r\nK\r\n5\r\n-2147483648\r\n"},
  };
  // Each text is meant to break one rule: 50 pairs exceed the 49 allowed, 2000000 exceeds the line
  // limit of 1048576, and -2147483648 has no positive counterpart in an int.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)ParseSortDescriptor(c.text);
      // This records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const QVTError& error) {
      EXPECT_STREQ(error.ErrorText().GetData(), kDescriptorErrorText);
    }
  }
}

TEST(SortDescriptor, NoKeysAndLineFeedOnlyLinesAreRead) {
  const SortDescriptor d = ParseSortDescriptor("0\n26\nK\n");
  EXPECT_TRUE(d.keys.empty());
  // Without keys a line is just the prefix and its end: 26 + 2. The end counts as CR LF even
  // though this descriptor uses bare line feeds.
  EXPECT_EQ(d.lineLength, 28);
}

}  // namespace
}  // namespace qvtsort
