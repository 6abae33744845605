// Page write marks: a copy is whole only when no write of its pages began or ended while
// it was made; pages of other files or far away do not count (apart from shared words).
#include "platform/page_write_marks.h"

#include <gtest/gtest.h>

namespace platform::page_marks {
namespace {

constexpr std::uint64_t kFile = 0x1234'5678'9abcULL;

TEST(PageWriteMarks, ACopyOverlappedByAWriteIsNotWhole) {
  const Stamp quiet = Take(kFile, 8192, 640);
  EXPECT_FALSE(quiet.busy);
  EXPECT_TRUE(Unchanged(kFile, 8192, 640, quiet));  // nothing happened meanwhile

  {
    const Writing writing(kFile, 8192 + 600, 100);  // the range's second page, and the next
    EXPECT_TRUE(Take(kFile, 8192, 640).busy);
    EXPECT_FALSE(Unchanged(kFile, 8192, 640, quiet));  // began during the copy
  }
  EXPECT_FALSE(Unchanged(kFile, 8192, 640, quiet));  // began and ended during it
  const Stamp after = Take(kFile, 8192, 640);
  EXPECT_FALSE(after.busy);
  EXPECT_TRUE(Unchanged(kFile, 8192, 640, after));
}

TEST(PageWriteMarks, AnEmptyWriteMarksNothing) {
  const Stamp before = Take(kFile, 0, 128);
  { const Writing nothing(kFile, 0, 0); }
  EXPECT_TRUE(Unchanged(kFile, 0, 128, before));
}

}  // namespace
}  // namespace platform::page_marks
