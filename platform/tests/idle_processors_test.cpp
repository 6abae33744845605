#include "platform/processes/idle_processors.h"

#include <string_view>

#include <gtest/gtest.h>

namespace {

TEST(IdleProcessors, RunnableThreadsAreTheNumberBeforeTheSlash) {
  const struct {
    std::string_view text;
    int runnable;
  } cases[] = {
      {"0.52 0.40 0.31 3/215 4711\n", 3},
      {"12.00 8.13 5.37 17/1024 99", 17},
      {"0.00 0.00 0.00 0/80 1", 0},
      {"7/9", 7},
      {"0.52 0.40 0.31 /215 4711", -1},  // no number
      {"0.52 0.40 0.31 x3/215 4711", -1},
      {"0.52 0.40 0.31 3 215 4711", -1},  // no slash
      {"", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::RunnableThreadsIn(c.text), c.runnable) << c.text;
  }
}

}  // namespace
