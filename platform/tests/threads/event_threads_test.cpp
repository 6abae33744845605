// Events: manual and auto reset, Pulse releasing only the threads waiting at that moment,
// time-outs, and waits for one of several events.
#include "platform/processes/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr Milliseconds kNoWait{0};

// Spins until n threads wait on the event; the waiters register before they block.
void AwaitWaiters(const Event& event, std::size_t n) {
  while (event.WaitingThreads() < n) std::this_thread::yield();
}

// Starts n threads that wait on the event and count their releases.
class Waiters {
 public:
  Waiters(Event& event, int n) {
    for (int i = 0; i < n; ++i) {
      threads_.emplace_back([&event, this] {
        event.Wait();
        released_.fetch_add(1);
      });
    }
  }
  ~Waiters() {
    for (auto& t : threads_) t.join();
  }
  int released() const { return released_.load(); }

 private:
  std::atomic<int> released_{0};
  std::vector<std::thread> threads_;
};

TEST(EventThreads, ManualPulseReleasesAllCurrentWaitersOnly) {
  Event event(EventMode::kManualReset);
  {
    Waiters waiters(event, 3);
    AwaitWaiters(event, 3);
    event.Pulse();
  }  // all three return, or the join hangs
  EXPECT_FALSE(event.IsSet());
  EXPECT_EQ(event.Wait(kNoWait), WaitResult::kTimedOut);
}

TEST(EventThreads, AutoPulseReleasesExactlyOneWaiter) {
  Event event(EventMode::kAutoReset);
  Waiters waiters(event, 3);
  AwaitWaiters(event, 3);
  event.Pulse();
  while (waiters.released() < 1) std::this_thread::yield();
  EXPECT_EQ(event.WaitingThreads(), 2u);
  EXPECT_FALSE(event.IsSet());
  event.Pulse();
  event.Set();  // releases the last waiter rather than staying set
  while (waiters.released() < 3) std::this_thread::yield();
  EXPECT_FALSE(event.IsSet());
}

TEST(EventThreads, AutoSetReleasesOneWaiterPerSet) {
  Event event(EventMode::kAutoReset);
  constexpr int kThreads = 8;
  Waiters waiters(event, kThreads);
  for (int i = 0; i < kThreads; ++i) {
    AwaitWaiters(event, static_cast<std::size_t>(kThreads - i));
    event.Set();
    while (waiters.released() < i + 1) std::this_thread::yield();
    EXPECT_EQ(waiters.released(), i + 1);
  }
  EXPECT_FALSE(event.IsSet());
}

TEST(EventThreads, TimedOutWaiterDoesNotSwallowLaterSignal) {
  Event event(EventMode::kAutoReset);
  std::thread early([&] { EXPECT_EQ(event.Wait(Milliseconds(1)), WaitResult::kTimedOut); });
  early.join();
  event.Set();  // nobody waits any more, so the event must stay set
  EXPECT_EQ(event.Wait(kNoWait), WaitResult::kSignalled);
}

TEST(EventThreads, WaitForAnyWokenBySecondEvent) {
  Event first(EventMode::kManualReset);
  Event second(EventMode::kAutoReset);
  Event* events[] = {&first, &second};
  int index = -5;
  std::thread waiter([&] { index = WaitForAnyEvent(events); });
  AwaitWaiters(second, 1);
  second.Set();
  waiter.join();
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(second.IsSet());
  EXPECT_EQ(first.WaitingThreads(), 0u);
}

TEST(EventThreads, ConcurrentSetsAndWaitsLoseNoSignal) {
  // Each Set of an auto-reset event either releases a waiter or leaves the event set;
  // with as many Sets as waits and the event finally drained, every wait returns.
  Event event(EventMode::kAutoReset);
  constexpr int kRounds = 2000;
  std::atomic<int> taken{0};
  std::thread consumer([&] {
    for (int i = 0; i < kRounds; ++i) {
      event.Wait();
      taken.fetch_add(1);
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    // The next Set only once the previous signal is taken, so none is merged.
    while (event.IsSet()) std::this_thread::yield();
    event.Set();
  }
  consumer.join();
  EXPECT_EQ(taken.load(), kRounds);
}

}  // namespace
}  // namespace platform
