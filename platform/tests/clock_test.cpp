// Tick counts and local time conversions.
#include "platform/base/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks that ticks keep their order and that local time converts both ways. Equal neighbours
// pass, since many calls can fall into one tick.
TEST(Clock, TickCountNeverGoesBack) {
  std::uint64_t previous = TickCount64();
  for (int i = 0; i < 1000; ++i) {
    std::uint64_t now = TickCount64();
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(Clock, LocalTimeRoundTrips) {
  // Covers the epoch, 29 February 2000, a time before 1970 (negative) and one beyond signed 32
  // bits.
  for (std::int64_t t : {std::int64_t{0}, std::int64_t{951782400}, std::int64_t{1700000000},
                         std::int64_t{-86400 * 365}, std::int64_t{4102444800}}) {
    SCOPED_TRACE(t);
    auto local = ToLocal(t);
    ASSERT_TRUE(local);
    EXPECT_GE(local->month, 1);
    EXPECT_LE(local->month, 12);
    EXPECT_EQ(FromLocal(*local), t);
  }
  LocalDateTime now = LocalNow();
  EXPECT_GE(now.year, 2024);
  EXPECT_LT(now.millisecond, 1000);
}

TEST(Clock, FromLocalNormalisesFieldsOutOfRange) {
  // February 2000 has 29 days, so day 30 runs over by one into 1 March.
  LocalDateTime a{.year = 2000, .month = 2, .day = 30, .hour = 12};
  LocalDateTime b{.year = 2000, .month = 3, .day = 1, .hour = 12};
  EXPECT_EQ(FromLocal(a), FromLocal(b));
}

}  // namespace
}  // namespace platform
