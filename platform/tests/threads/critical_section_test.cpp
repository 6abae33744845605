// Critical sections: the holder may enter again and must leave as often; other threads
// get in only after the last Leave.
#include "platform/processes/critical_section.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform {
namespace {

bool OtherThreadGetsIn(CriticalSection& section) {
  bool entered = false;
  std::thread other([&] {
    entered = section.TryEnter();
    if (entered) section.Leave();
  });
  other.join();
  return entered;
}

TEST(CriticalSectionThreads, ReentryNeedsMatchingLeaves) {
  CriticalSection section;
  section.Enter();
  EXPECT_TRUE(section.TryEnter());
  {
    CriticalSectionGuard guard(section);
    EXPECT_FALSE(OtherThreadGetsIn(section));
  }
  section.Leave();
  EXPECT_FALSE(OtherThreadGetsIn(section));
  section.Leave();
  EXPECT_TRUE(OtherThreadGetsIn(section));
}

TEST(CriticalSectionThreads, GuardsSharedCounter) {
  CriticalSection section;
  int counter = 0;
  std::thread threads[4];
  for (auto& t : threads) {
    t = std::thread([&] {
      for (int i = 0; i < 10000; ++i) {
        CriticalSectionGuard outer(section);
        CriticalSectionGuard inner(section);
        ++counter;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
}

}  // namespace
}  // namespace platform
