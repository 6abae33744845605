// Helpers of the engine tests that run parts in child processes of the test binary: a
// check that ends a child with exit code 1, the "ready"/"go" handshake of worker children,
// running one child to its end and running several workers at the same moment.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/processes/process.h"
#include "testsupport/child_process.h"

// Inside a QVT_TEST_CHILD: ends the child with exit code 1, naming the line, unless
// condition holds.
#define CHILD_CHECK(condition)                                           \
  do {                                                                   \
    if (!(condition)) {                                                  \
      std::cerr << __LINE__ << ": " << #condition << " does not hold\n"; \
      return 1;                                                          \
    }                                                                    \
  } while (false)

namespace child_test {

// The worker's half of the handshake: says "ready" and waits for the line "go". False
// when another line or the end of the input comes instead.
inline bool SayReadyAndWaitForGo() {
  std::cout << "ready" << std::endl;
  std::string go;
  return std::getline(std::cin, go) && go == "go";
}

// Runs the child `name` with args to its end; it must end with exit code 0.
inline void ExpectChildSucceeds(const std::string& name, const std::vector<std::string>& args) {
  auto child = platform::ChildProcess::Start(testsupport::ChildArgv(name, args));
  ASSERT_TRUE(child.has_value());
  ASSERT_EQ(child->Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 0);
}

// Starts the child `name` once per argument list, waits until every worker has said
// "ready", then says "go" to all of them at once and waits until each has ended with exit
// code 0. Use inside ASSERT_NO_FATAL_FAILURE where the test must stop on a failure.
inline void RunWorkersTogether(const std::string& name,
                               const std::vector<std::vector<std::string>>& args_per_worker) {
  platform::ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  std::vector<platform::ChildProcess> workers;
  for (const std::vector<std::string>& args : args_per_worker) {
    auto worker = platform::ChildProcess::Start(testsupport::ChildArgv(name, args), options);
    ASSERT_TRUE(worker.has_value());
    workers.push_back(std::move(*worker));
  }
  for (platform::ChildProcess& worker : workers) {
    std::string line;
    ASSERT_TRUE(worker.ReadOutputLine(&line));
    ASSERT_EQ(line, "ready");
  }
  for (platform::ChildProcess& worker : workers) ASSERT_TRUE(worker.WriteInput("go\n"));
  for (platform::ChildProcess& worker : workers) {
    ASSERT_EQ(worker.Wait(), platform::WaitResult::kSignalled);
    ASSERT_EQ(worker.ExitCode(), 0);
  }
}

}  // namespace child_test
