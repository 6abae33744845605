#include "platform/processes/idle_processors.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(IdleProcessors, AskedFromManyThreadsAtOnce) {
  // The answer depends on the machine; what counts is that threads may ask side by side.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) (void)platform::MachineHasIdleProcessor();
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
