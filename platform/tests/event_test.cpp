// Events: manual and auto reset, Pulse without waiters, time-outs, and waits for one of
// several events (the releases of waiting threads are in threads/event_threads_test.cpp).
#include "platform/processes/event.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr Milliseconds kNoWait{0};

TEST(Event, ManualResetStaysSetUntilReset) {
  Event event(EventMode::kManualReset);
  EXPECT_EQ(event.Wait(kNoWait), WaitResult::kTimedOut);
  event.Set();
  EXPECT_EQ(event.Wait(kNoWait), WaitResult::kSignalled);
  EXPECT_EQ(event.Wait(), WaitResult::kSignalled);
  event.Reset();
  EXPECT_EQ(event.Wait(Milliseconds(5)), WaitResult::kTimedOut);
}

TEST(Event, AutoResetReleasesOneWaitThenResets) {
  Event event(EventMode::kAutoReset, /*initially_set=*/true);
  EXPECT_EQ(event.Wait(kNoWait), WaitResult::kSignalled);
  EXPECT_EQ(event.Wait(kNoWait), WaitResult::kTimedOut);
  event.Set();
  event.Set();  // a second Set of a set event changes nothing
  EXPECT_EQ(event.Wait(kNoWait), WaitResult::kSignalled);
  EXPECT_EQ(event.Wait(kNoWait), WaitResult::kTimedOut);
}

TEST(Event, PulseWithoutWaitersLeavesEventReset) {
  for (EventMode mode : {EventMode::kManualReset, EventMode::kAutoReset}) {
    Event event(mode, /*initially_set=*/true);
    event.Pulse();
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.Wait(kNoWait), WaitResult::kTimedOut);
  }
}

TEST(Event, WaitForAnyPrefersFirstSetEventAndConsumesOnlyIt) {
  Event first(EventMode::kAutoReset);
  Event second(EventMode::kAutoReset);
  Event* events[] = {&first, &second};
  EXPECT_EQ(WaitForAnyEvent(events, kNoWait), kWaitTimedOut);
  second.Set();
  EXPECT_EQ(WaitForAnyEvent(events, kNoWait), 1);
  first.Set();
  second.Set();
  EXPECT_EQ(WaitForAnyEvent(events, kNoWait), 0);
  EXPECT_TRUE(second.IsSet());
  EXPECT_EQ(WaitForAnyEvent(events, kNoWait), 1);
  EXPECT_EQ(WaitForAnyEvent(events, Milliseconds(5)), kWaitTimedOut);
  EXPECT_EQ(WaitForAnyEvent({}, kInfinite), kWaitTimedOut);
}

}  // namespace
}  // namespace platform
