// Termination requests: a SIGTERM becomes one readable request and nothing more, and the
// handling that was there before comes back when the requests go.
#include "platform/processes/termination_request.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<int> earlierHandlerCalls{0};
void EarlierHandler(int) { earlierHandlerCalls.fetch_add(1); }

bool Readable(std::intptr_t handle) {
  pollfd watched{static_cast<int>(handle), POLLIN, 0};
  return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

TEST(TerminationRequests, ASigtermIsOneRequestAndTheEarlierHandlingComesBack) {
  struct sigaction earlier {};
  earlier.sa_handler = EarlierHandler;
  sigemptyset(&earlier.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGTERM, &earlier, &before), 0);
  {
    TerminationRequests requests;
    ASSERT_TRUE(requests.Installed());
    EXPECT_FALSE(Readable(requests.WatchedHandle()));
    EXPECT_FALSE(requests.Take());
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGTERM), 0);  // two before the loop looks: still one request
    EXPECT_TRUE(Readable(requests.WatchedHandle()));
    EXPECT_TRUE(requests.Take());
    EXPECT_FALSE(Readable(requests.WatchedHandle()));
    EXPECT_FALSE(requests.Take());
    EXPECT_EQ(earlierHandlerCalls.load(), 0);
  }
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_EQ(earlierHandlerCalls.load(), 1);
  ::sigaction(SIGTERM, &before, nullptr);
}

}  // namespace
}  // namespace platform
