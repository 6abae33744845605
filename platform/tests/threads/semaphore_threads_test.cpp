// Semaphores: the maximum refuses a Release without changing the count; waits take
// units and time out when none is free.
#include "platform/processes/semaphore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/base/last_error.h"

namespace platform {
namespace {

TEST(SemaphoreThreads, ReleaseWakesAsManyWaitersAsUnits) {
  Semaphore semaphore(0, 10);
  Semaphore done(0, 10);
  std::thread waiters[4];
  for (auto& t : waiters) {
    t = std::thread([&] {
      ASSERT_EQ(semaphore.Wait(), WaitResult::kSignalled);
      ASSERT_TRUE(done.Release());
    });
  }
  ASSERT_TRUE(semaphore.Release(3));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(done.Wait(), WaitResult::kSignalled);
  ASSERT_TRUE(semaphore.Release(1));
  EXPECT_EQ(done.Wait(), WaitResult::kSignalled);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(semaphore.Count(), 0);
}

}  // namespace
}  // namespace platform
