// Thread names: once per thread, the pointer kept as given, and the platform layer
// sees the name too.
#include "Qvtcom/base/thread_name.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/processes/thread.h"

namespace {

TEST(ThreadNameThreads, SecondNameIsRefused) {
  static const char kFirst[] = "RUNLOOP";
  std::thread worker([] {
    EXPECT_EQ(GetThreadName(), nullptr);
    EXPECT_EQ(SetThreadName(kFirst), 1);
    EXPECT_EQ(GetThreadName(), kFirst);  // the pointer itself, not a copy
    EXPECT_EQ(platform::CurrentThreadName(), "RUNLOOP");
    EXPECT_EQ(SetThreadName("TASKLOOP"), 0);
    EXPECT_EQ(GetThreadName(), kFirst);
  });
  worker.join();
}

TEST(ThreadNameThreads, NamesBelongToTheirThread) {
  const char* before = GetThreadName();
  std::thread first([] { EXPECT_EQ(SetThreadName("SCCALL"), 1); });
  std::thread second([] {
    EXPECT_EQ(SetThreadName("QVTLOOP"), 1);
    EXPECT_STREQ(GetThreadName(), "QVTLOOP");
  });
  first.join();
  second.join();
  EXPECT_EQ(GetThreadName(), before);
}

TEST(ThreadNameThreads, ThreadStartedWithPlatformNameHasOne) {
  platform::Thread worker("DVDEBUG", [] {
    EXPECT_STREQ(GetThreadName(), "DVDEBUG");
    EXPECT_EQ(SetThreadName("OTHER"), 0);
    EXPECT_STREQ(GetThreadName(), "DVDEBUG");
  });
  EXPECT_EQ(worker.Join(), nullptr);
}

}  // namespace
