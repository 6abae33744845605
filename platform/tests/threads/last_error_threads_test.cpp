// The per-thread last error and the English error texts.
#include "platform/base/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace platform {
namespace {

TEST(LastErrorThreads, EachThreadKeepsItsOwn) {
  SetLastError(ENOENT);
  int seen_in_other = -1;
  std::thread other([&] {
    seen_in_other = LastError();
    SetLastError(EACCES);
  });
  other.join();
  EXPECT_EQ(seen_in_other, 0);
  EXPECT_EQ(LastError(), ENOENT);
}

}  // namespace
}  // namespace platform
