// Semaphores: the maximum refuses a Release without changing the count; waits take
// units and time out when none is free.
#include "platform/processes/semaphore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/base/last_error.h"

namespace platform {
namespace {

// The limit is tested from both sides: 2 of 5 plus 3 gives exactly 5 and is accepted, plus 4 would
// give 6 and is refused with the count still 2.
TEST(Semaphore, ReleaseBeyondMaximumFailsAndChangesNothing) {
  struct Case {
    std::int32_t initial, maximum, release;
    bool accepted;
    std::int32_t count_after;
  };
  const Case cases[] = {
      {0, 1, 1, true, 1},      {1, 1, 1, false, 1},  {2, 5, 3, true, 5},
      {2, 5, 4, false, 2},     {0, 10000, 10000, true, 10000},
      {3, 5, 0, false, 3},     {3, 5, -1, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.initial << "/" << c.maximum << " +" << c.release);
    Semaphore semaphore(c.initial, c.maximum);
    // No case starts at -1, so the check below proves that the previous count is handed out on a
    // refusal too.
    std::int32_t previous = -1;
    EXPECT_EQ(semaphore.Release(c.release, &previous), c.accepted);
    EXPECT_EQ(previous, c.initial);
    EXPECT_EQ(semaphore.Count(), c.count_after);
    if (!c.accepted) {
      EXPECT_EQ(LastError(), c.release <= 0 ? EINVAL : EOVERFLOW);
    }
  }
}

// Two units serve the Wait and the first TryWait. The timed Wait that fails must not take the
// count below 0.
TEST(Semaphore, WaitTakesUnitsAndTimesOutWhenNoneFree) {
  Semaphore semaphore(2, 2);
  EXPECT_EQ(semaphore.Wait(), WaitResult::kSignalled);
  EXPECT_TRUE(semaphore.TryWait());
  EXPECT_FALSE(semaphore.TryWait());
  EXPECT_EQ(semaphore.Wait(Milliseconds(5)), WaitResult::kTimedOut);
  EXPECT_EQ(semaphore.Count(), 0);
}

}  // namespace
}  // namespace platform
