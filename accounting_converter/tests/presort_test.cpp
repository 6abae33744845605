// The presort: blocks closed by lines with field 998, sorted by the numeric value of the
// sort field, and a block of any size (the old store held 3000 lines and wrote past it).
#include "accounting_converter/presort.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "accounting_converter/converter_error.h"

namespace zorb {
namespace {

// Gives a line of one group: field 100, the value length in three digits, type 000, then the key.
// Line(20) is "10000200020". The key isn't zero-filled, so text order and numeric order differ: as
// text, 100 would sort before 9.
std::string Line(int key) {
  const std::string value = std::to_string(key);
  char head[16];
  std::snprintf(head, sizeof head, "100%03zu000", value.size());
  return head + value;
}
const std::string kEnd = "998001000X";

TEST(Presort, SortsWithinBlocks) {
  struct SortCase {
    const char* name;
    std::string input;
    std::string expected;
  };
  // Input whose last line has no CR LF still comes out with one. A 998 line keeps its place, and
  // keys never cross it: 20 and 9 stay behind the block of 3 and 1.
  const SortCase cases[] = {
      {"last block without 998", Line(3) + "\r\n" + Line(1) + "\r\n" + kEnd + "\r\n" + Line(20) + "\r\n" + Line(9),
       Line(1) + "\r\n" + Line(3) + "\r\n" + kEnd + "\r\n" + Line(9) + "\r\n" + Line(20) + "\r\n"},
      {"two 998 lines in a row", Line(2) + "\r\n" + kEnd + "\r\n" + kEnd + "\r\n" + Line(1) + "\r\n",
       Line(2) + "\r\n" + kEnd + "\r\n" + kEnd + "\r\n" + Line(1) + "\r\n"},
      {"no 998 at all", Line(10) + "\r\n" + Line(9) + "\r\n" + Line(100) + "\r\n",
       Line(9) + "\r\n" + Line(10) + "\r\n" + Line(100) + "\r\n"},
      {"empty file", "", ""},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PresortBookings(c.input, 100, nullptr), c.expected);
  }
}

TEST(Presort, MissingSortField) {
  try {
    // The second line carries field 10 alone, so it has no field 100 to sort by.
    PresortBookings(Line(1) + "\r\n010001000X\r\n", 100, nullptr);
    FAIL();
  } catch (const ConverterError& error) {
    EXPECT_STREQ(error.what(), "Sortierfeld fehlt");
  }
}

TEST(Presort, BlockLargerThanTheOldStore) {
  std::string input;
  std::string expected;
  // Descending input, so that nearly every line has to move.
  for (int i = 3001; i >= 1; --i) input += Line(i) + "\r\n";
  for (int i = 1; i <= 3001; ++i) expected += Line(i) + "\r\n";
  // Starts at a value that is no percentage, so the final 100 proves that the callback ran.
  int last_progress = -1;
  EXPECT_EQ(PresortBookings(input + kEnd, 100, [&](int p) { last_progress = p; }), expected + kEnd + "\r\n");
  EXPECT_EQ(last_progress, 100);
}

}  // namespace
}  // namespace zorb
