// Termination requests: a SIGTERM becomes one readable request and nothing more, and the
// handling that was there before comes back when the requests go.
#include "platform/processes/termination_request.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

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

// A program whose loop takes its requests ("take") or whose main thread is held up
// elsewhere ("busy"), with a grace time of a fifth of a second.
QVT_TEST_CHILD(termination_with_grace) {
  TerminationRequests requests(std::chrono::milliseconds(200));
  std::printf("bereit\n");
  std::fflush(stdout);
  if (args.at(0) == "take") {
    for (;;) {
      pollfd watched{static_cast<int>(requests.WatchedHandle()), POLLIN, 0};
      if (::poll(&watched, 1, -1) == 1 && requests.Take()) return 7;
    }
  }
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));  // a load that never ends
}

// The loop that takes a request ends the program its own way; a main thread held up
// elsewhere does not keep the program alive: the grace time over, the signal ends it.
TEST(TerminationRequests, ARequestNotTakenWithinTheGraceTimeEndsTheProgramBySigterm) {
  for (const char* how : {"take", "busy"}) {
    SCOPED_TRACE(how);
    ProcessOptions options;
    options.pipe_output = true;
    auto child = ChildProcess::Start(testsupport::TiedToThisProcess(testsupport::ChildArgv("termination_with_grace", {how})),
                                     options);
    ASSERT_TRUE(child.has_value());
    std::string line;
    ASSERT_TRUE(child->ReadOutputLine(&line));
    ASSERT_EQ(line, "bereit");
    ASSERT_EQ(::kill(child->Id(), SIGTERM), 0);
    ASSERT_EQ(child->Wait(std::chrono::seconds(60)), WaitResult::kSignalled);
    EXPECT_EQ(child->ExitCode(), std::string(how) == "take" ? 7 : 128 + SIGTERM);
  }
}

}  // namespace
}  // namespace platform
