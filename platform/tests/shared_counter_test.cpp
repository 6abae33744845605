// The machine-wide counter: units per process, seen by every process, and units of a
// process that ended without giving them back no longer count.
#include "platform/processes/shared_counter.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

// Takes a unit on the counter args[0], says "ready", then waits for the end of its
// input and exits without giving the unit back, like a process that was killed. With
// args[1] the process first takes that as its command name.
QVT_TEST_CHILD(counter_holder) {
  if (args.size() > 1) prctl(PR_SET_NAME, args[1].c_str());
  auto counter = SharedCounter::Open(args.at(0));
  if (!counter || !counter->Increment()) return 1;
  std::printf("ready %d\n", counter->Value());
  std::fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}

// A counter name of its own for each test, removed again at the end.
class SharedCounterTest : public ::testing::Test {
 protected:
  SharedCounterTest() : name_("qvt-test-counter-" + std::to_string(std::random_device()())) {}
  ~SharedCounterTest() override { SharedCounter::Remove(name_); }

  ChildProcess StartHolder(int* value_seen, std::vector<std::string> extra = {}) {
    ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    auto child = ChildProcess::Start(testsupport::ChildArgv("counter_holder", Arguments(std::move(extra))), options);
    EXPECT_TRUE(child);
    std::string line;
    EXPECT_TRUE(child->ReadOutputLine(&line));
    EXPECT_EQ(line.rfind("ready ", 0), 0u) << line;
    *value_seen = std::atoi(line.c_str() + 6);
    return std::move(*child);
  }

  std::vector<std::string> Arguments(std::vector<std::string> extra) const {
    extra.insert(extra.begin(), name_);
    return extra;
  }

  std::string name_;
};

TEST_F(SharedCounterTest, CountsUnitsOfThisProcess) {
  auto counter = SharedCounter::Open(name_);
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->Value(), 0);
  ASSERT_TRUE(counter->Increment());
  ASSERT_TRUE(counter->Increment());
  EXPECT_EQ(counter->Value(), 2);
  auto again = SharedCounter::Open(name_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Value(), 2);
  EXPECT_TRUE(again->Decrement());
  EXPECT_TRUE(counter->Decrement());
  EXPECT_FALSE(counter->Decrement());
  EXPECT_EQ(counter->Value(), 0);
}

TEST_F(SharedCounterTest, OtherProcessesCountUntilTheyEnd) {
  auto counter = SharedCounter::Open(name_);
  ASSERT_TRUE(counter);
  ASSERT_TRUE(counter->Increment());
  int seen_by_first = 0, seen_by_second = 0;
  ChildProcess first = StartHolder(&seen_by_first);
  ChildProcess second = StartHolder(&seen_by_second);
  EXPECT_EQ(seen_by_first, 2);
  EXPECT_EQ(seen_by_second, 3);
  EXPECT_EQ(counter->Value(), 3);

  // The first ends normally without its Decrement, the second is killed.
  first.CloseInput();
  ASSERT_EQ(first.Wait(), WaitResult::kSignalled);
  EXPECT_EQ(counter->Value(), 2);
  ASSERT_TRUE(second.Kill());
  ASSERT_EQ(second.Wait(), WaitResult::kSignalled);
  EXPECT_EQ(counter->Value(), 1);
  EXPECT_TRUE(counter->Decrement());
}

// The state is read after the command name, which may itself look like one.
TEST_F(SharedCounterTest, CommandNameWithParenthesesDoesNotHideTheState) {
  auto counter = SharedCounter::Open(name_);
  ASSERT_TRUE(counter);
  int seen = 0;
  ChildProcess holder = StartHolder(&seen, {"a) Z 1 (b"});
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(counter->Value(), 1);
  ASSERT_TRUE(holder.Kill());
  ASSERT_EQ(holder.Wait(), WaitResult::kSignalled);
  EXPECT_EQ(counter->Value(), 0);
}

TEST_F(SharedCounterTest, RefusesNamesThatAreNotPlain) {
  for (const char* name : {"", "a/b", "../x", "name with blank", "x\\y"}) {
    SCOPED_TRACE(name);
    SetLastError(0);
    EXPECT_FALSE(SharedCounter::Open(name));
    EXPECT_EQ(LastError(), EINVAL);
  }
}

}  // namespace
}  // namespace platform
