// Which runs dvr keeps and which it hands to dvr-shared (Dvr/shared_runner_handoff.h): a
// copy of dvr in a folder of its own, without its twin, runs what it keeps and names the
// missing twin for the rest. The runs that are handed over run through dvr as the other
// console tests show (the acceptance suite's modules and external calls, the debugger).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_compiler/tests/console_session.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"

namespace console_test {
namespace {

struct LoneRun {
  int exit_code = -1;
  std::string output;  // standard output and error
};

struct HandoffCase {
  const char* name;
  const char* source;  // compiled as the program file P.DX
  std::vector<std::string> options;
  bool handed_over;
};

TEST(RunnerHandoffTest, OnlyProgramsThatCanLoadNothingStayInTheRunner) {
  if (!std::filesystem::exists(platform::ProgramFolder() + "/dvr-shared")) {
    GTEST_SKIP() << "this build's dvr loads the shared libraries itself";
  }
  const std::vector<HandoffCase> cases = {
      {"plain", "INT MacMain() { PRINT \"ok\", CHR(10); RETURN 0; }\n", {}, false},
      {"debugger", "INT MacMain() { PRINT \"ok\", CHR(10); RETURN 0; }\n", {"/D"}, true},
      {"library named", "CLOAD \"DVFFITEST.DLL\";\nINT MacMain() { PRINT \"ok\", CHR(10); RETURN 0; }\n", {}, true},
      {"library loaded", "INT MacMain() { CLOAD \"DVFFITEST.DLL\"; PRINT \"ok\", CHR(10); RETURN 0; }\n", {}, true},
      {"module named", "LOAD \"M.DX\";\nINT MacMain() { PRINT \"ok\", CHR(10); RETURN 0; }\n", {}, true},
      {"module loaded", "INT MacMain() { LOAD \"M.DX\"; PRINT \"ok\", CHR(10); RETURN 0; }\n", {}, true},
      {"task started", "INT MacMain() { INT T; STARTTASK# T, \"M\", \"WORK\"; RETURN 0; }\n", {}, true},
      {"thread started", "INT MacMain() { INT T; STARTTHREAD# T, \"M\", \"WORK\"; RETURN 0; }\n", {}, true},
  };
  ConsoleSession session;
  const std::string lone = session.Folder() + "/lone";
  std::filesystem::create_directories(lone);
  std::filesystem::copy_file(platform::ProgramFolder() + "/dvr", lone + "/dvr");
  session.Write("M.DV", "INT WORK() { RETURN 0; }\n");
  ASSERT_EQ(session.Run("dvc", {"/NS", "M.DV"}).exit_code, 0);
  for (const HandoffCase& c : cases) {
    SCOPED_TRACE(c.name);
    session.Write("P.DV", c.source);
    ASSERT_EQ(session.Run("dvc", {"/NS", "P.DV"}).exit_code, 0);
    std::vector<std::string> argv = {lone + "/dvr"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back("P");
    platform::ProcessOptions options;
    options.working_folder = session.Folder();
    options.pipe_output = true;
    options.error_to_output = true;
    auto child = platform::ChildProcess::Start(argv, options);
    ASSERT_TRUE(child.has_value());
    LoneRun run;
    for (std::string line; child->ReadOutputLine(&line);) run.output += line + "\n";
    child->Wait();
    run.exit_code = child->ExitCode();
    if (c.handed_over) {
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.output.rfind("Cannot start " + lone + "/dvr-shared: ", 0), 0u) << run.output;
    } else {
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.output, "ok\n");
    }
  }
}

}  // namespace
}  // namespace console_test
