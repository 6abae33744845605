// Library start-up: the include folder from "SINCLUDE", the per-process count, and the
// machine-wide instance count seen by several processes as they come and go. The child
// processes count on a shared-memory object of their own (QVT_INSTANCE_COUNTER), so
// other programs of the machine do not disturb the figures.
#include "Qvtcom/base/library_startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "platform/processes/process.h"
#include "platform/processes/shared_counter.h"
#include "testsupport/child_process.h"

namespace {

QVT_TEST_CHILD(print_startup) {
  std::printf("%s|%d\n", IncludePath != nullptr ? IncludePath : "<null>", QVTComRefCount);
  return 0;
}

// Answers every input line with the instance count; ends at the end of its input.
QVT_TEST_CHILD(instance_reporter) {
  std::string line;
  while (std::getline(std::cin, line)) std::cout << GetInstanceCount() << std::endl;
  return 0;
}

TEST(LibraryStartup, IncludePathGetsTrailingBackslash) {
  struct Case {
    std::optional<std::string> sinclude;
    const char* expected;
  };
  const Case cases[] = {
      {std::nullopt, "C:\\K52\\Version\\SInclude\\"},
      {"D:\\inc", "D:\\inc\\"},
      {"D:\\inc\\", "D:\\inc\\"},
      {"", ""},
      {"/srv/qvt/include", "/srv/qvt/include\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sinclude.value_or("<unset>"));
    EXPECT_EQ(qvtcom::IncludePathFor(c.sinclude), c.expected);
  }
}

std::string StartupLineWith(const std::string& sinclude) {
  platform::ProcessOptions options;
  options.pipe_output = true;
  options.environment = {{"SINCLUDE", sinclude}};
  auto child = platform::ChildProcess::Start(testsupport::ChildArgv("print_startup"), options);
  EXPECT_TRUE(child);
  if (!child) return {};
  std::string line;
  EXPECT_TRUE(child->ReadOutputLine(&line));
  EXPECT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  return line;
}

TEST(LibraryStartup, LoadingSetsIncludePathAndCountsOnce) {
  EXPECT_EQ(QVTComRefCount, 1);
  ASSERT_NE(IncludePath, nullptr);
  EXPECT_EQ(StartupLineWith("D:\\inc"), "D:\\inc\\|1");
  EXPECT_EQ(StartupLineWith("D:\\inc\\"), "D:\\inc\\|1");
  EXPECT_EQ(StartupLineWith(""), "|1");
}

class InstanceCount : public ::testing::Test {
 protected:
  InstanceCount() : name_("qvtcom-test-" + std::to_string(std::random_device()())) {}
  ~InstanceCount() override { platform::SharedCounter::Remove(name_); }

  platform::ChildProcess StartReporter() {
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    options.environment = {{"QVT_INSTANCE_COUNTER", name_}};
    auto child =
        platform::ChildProcess::Start(testsupport::ChildArgv("instance_reporter"), options);
    EXPECT_TRUE(child);
    return std::move(*child);
  }

  static int AskCount(platform::ChildProcess& reporter) {
    std::string answer;
    if (!reporter.WriteInput("count\n") || !reporter.ReadOutputLine(&answer)) return -1;
    return std::stoi(answer);
  }

  std::string name_;
};

TEST_F(InstanceCount, CountsProcessesThatHaveTheLibraryLoaded) {
  EXPECT_GE(GetInstanceCount(), 1);  // this process, on the default counter
  platform::ChildProcess first = StartReporter();
  EXPECT_EQ(AskCount(first), 1);
  platform::ChildProcess second = StartReporter();
  EXPECT_EQ(AskCount(second), 2);
  EXPECT_EQ(AskCount(first), 2);

  first.CloseInput();
  ASSERT_EQ(first.Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(first.ExitCode(), 0);
  EXPECT_EQ(AskCount(second), 1);

  // A process killed before its library could unload stops counting once it has ended.
  platform::ChildProcess third = StartReporter();
  EXPECT_EQ(AskCount(third), 2);
  ASSERT_TRUE(second.Kill());
  ASSERT_EQ(second.Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(AskCount(third), 1);
  third.CloseInput();
  EXPECT_EQ(third.Wait(), platform::WaitResult::kSignalled);
}

}  // namespace
