// Starting programs: arguments arrive exactly as given (never through a shell), exit
// codes, time-outs, pipes, environment, working folder, descriptor hygiene, Kill.
// The test binary is its own child program.
#include "platform/processes/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <thread>
#include <chrono>

#include "platform/base/last_error.h"
#include "platform/text/command_line.h"
#include "testsupport/child_process.h"

namespace platform {
namespace {

// Writes its arguments after the first to the file named by the first, each ended by NUL.
QVT_TEST_CHILD(write_argv) {
  std::ofstream out(args.at(0), std::ios::binary);
  for (std::size_t i = 1; i < args.size(); ++i) out << args[i] << '\0';
  return out ? 0 : 1;
}

QVT_TEST_CHILD(exit_with) { return std::atoi(args.at(0).c_str()); }

// Echoes each input line as "got <line>" until the end of its input.
QVT_TEST_CHILD(echo_lines) {
  std::string line;
  while (std::getline(std::cin, line)) std::cout << "got " << line << std::endl;
  return 0;
}

// Prints the value of the environment variable args[0] and its working folder.
QVT_TEST_CHILD(print_env) {
  const char* value = std::getenv(args.at(0).c_str());
  std::cout << (value ? value : "<unset>") << "\n" << std::filesystem::current_path().string()
            << std::endl;
  return 0;
}

// Prints its open descriptors, leaving out the one that lists them.
QVT_TEST_CHILD(list_fds) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(entry.path(), ec).string();
    if (target.rfind("/proc/", 0) == 0) continue;
    std::cout << entry.path().filename().string() << std::endl;
  }
  return 0;
}

std::vector<std::string> ReadArgFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    args.push_back(all.substr(start, end - start));
  }
  return args;
}

int RunToEnd(const std::vector<std::string>& argv, const ProcessOptions& options = {}) {
  auto child = ChildProcess::Start(argv, options);
  if (!child) return -1;
  if (child->Wait() != WaitResult::kSignalled) return -2;
  return child->ExitCode();
}

const std::vector<std::string> kAwkwardArgs = {
    "two words", "\"quoted\"", "it's", "$HOME", "a;b", "x|y", "*", "`id`", "$(id)",
    "", "back\\slash\\", "tab\there", ">out", "&", "\xc3\xbc\xc3\x9f",
};

TEST(Process, ArgumentsArriveExactlyWithoutShell) {
  testsupport::TempDir dir;
  std::string out = dir.File("argv");
  std::vector<std::string> extra = {out};
  extra.insert(extra.end(), kAwkwardArgs.begin(), kAwkwardArgs.end());
  ASSERT_EQ(RunToEnd(testsupport::ChildArgv("write_argv", extra)), 0);
  EXPECT_EQ(ReadArgFile(out), kAwkwardArgs);
  EXPECT_FALSE(std::filesystem::exists(dir.File(">out")));
}

TEST(Process, WindowsCommandLineRunsWithExactlyItsArguments) {
  testsupport::TempDir dir;
  std::string out = dir.File("argv");
  std::string line = "\"" + testsupport::SelfPath() + "\" --qvt-child write_argv \"" + out +
                     "\" \"two words\" \\\"quoted\\\" $HOME a;b x|y * `id` \"\" "
                     "back\\slash\\ \"C:\\dir\\\\\" && echo";
  ASSERT_EQ(RunToEnd(SplitCommandLine(line)), 0);
  const std::vector<std::string> expected = {"two words", "\"quoted\"", "$HOME", "a;b",
                                             "x|y",       "*",          "`id`",  "",
                                             "back\\slash\\", "C:\\dir\\", "&&", "echo"};
  EXPECT_EQ(ReadArgFile(out), expected);
}

TEST(Process, ExitCodesComeBack) {
  for (int code : {0, 1, 42, 255}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(RunToEnd(testsupport::ChildArgv("exit_with", {std::to_string(code)})), code);
  }
}

TEST(Process, StartFailuresReportTheReason) {
  struct Case {
    std::vector<std::string> argv;
    int error;
  };
  const Case cases[] = {
      {{"qvt-no-such-program-here"}, ENOENT},
      {{"/nonexistent/folder/prog"}, ENOENT},
      {{}, EINVAL},
      {{""}, EINVAL},
      {{"prog", std::string("a\0b", 3)}, EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.empty() ? "<empty>" : c.argv[0]);
    SetLastError(0);
    EXPECT_FALSE(ChildProcess::Start(c.argv).has_value());
    EXPECT_EQ(LastError(), c.error);
  }
  ProcessOptions options;
  options.working_folder = "/nonexistent/folder";
  EXPECT_FALSE(ChildProcess::Start(testsupport::ChildArgv("exit_with", {"0"}), options));
}

TEST(Process, WaitTimesOutWhileChildRunsAndPipesCarryLines) {
  ProcessOptions options;
  options.pipe_input = true;
  options.pipe_output = true;
  auto child = ChildProcess::Start(testsupport::ChildArgv("echo_lines"), options);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Wait(Milliseconds(0)), WaitResult::kTimedOut);
  EXPECT_EQ(child->Wait(Milliseconds(10)), WaitResult::kTimedOut);
  EXPECT_FALSE(child->Ended());
  ASSERT_TRUE(child->WriteInput("eins\nzwei\n"));
  std::string line;
  ASSERT_TRUE(child->ReadOutputLine(&line));
  EXPECT_EQ(line, "got eins");
  ASSERT_TRUE(child->ReadOutputLine(&line));
  EXPECT_EQ(line, "got zwei");
  child->CloseInput();
  EXPECT_FALSE(child->ReadOutputLine(&line));
  EXPECT_EQ(child->Wait(Milliseconds(60000)), WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 0);
  EXPECT_FALSE(child->WriteInput("late"));
}

TEST(Process, WriteToEndedChildFailsWithoutSignal) {
  ProcessOptions options;
  options.pipe_input = true;
  auto child = ChildProcess::Start(testsupport::ChildArgv("exit_with", {"3"}), options);
  ASSERT_TRUE(child);
  ASSERT_EQ(child->Wait(), WaitResult::kSignalled);
  // The reader has gone: the write fails with EPIPE instead of ending this process.
  std::string big(1 << 20, 'x');
  EXPECT_FALSE(child->WriteInput(big));
  EXPECT_EQ(LastError(), EPIPE);
}

TEST(Process, EnvironmentAndWorkingFolderApplyToChildOnly) {
  testsupport::TempDir dir;
  ProcessOptions options;
  options.pipe_output = true;
  options.environment = {{"QVT_TEST_VALUE", "a b;$c"}, {"HOME", "/elsewhere"}};
  options.working_folder = dir.path();
  auto child = ChildProcess::Start(testsupport::ChildArgv("print_env", {"QVT_TEST_VALUE"}), options);
  ASSERT_TRUE(child);
  std::string value, folder;
  ASSERT_TRUE(child->ReadOutputLine(&value));
  ASSERT_TRUE(child->ReadOutputLine(&folder));
  EXPECT_EQ(value, "a b;$c");
  EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(dir.path()));
  EXPECT_EQ(child->Wait(), WaitResult::kSignalled);
  EXPECT_EQ(std::getenv("QVT_TEST_VALUE"), nullptr);
}

TEST(Process, ChildInheritsNoExtraDescriptors) {
  int leaky = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(leaky, 3);
  ProcessOptions options;
  options.pipe_output = true;
  auto child = ChildProcess::Start(testsupport::ChildArgv("list_fds"), options);
  close(leaky);
  ASSERT_TRUE(child);
  std::set<std::string> fds;
  for (std::string line; child->ReadOutputLine(&line);) fds.insert(line);
  EXPECT_EQ(child->Wait(), WaitResult::kSignalled);
  EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2"}));
}

TEST(Process, KillEndsChildWithSignalCode) {
  ProcessOptions options;
  options.pipe_input = true;  // echo_lines waits on its input for ever
  auto child = ChildProcess::Start(testsupport::ChildArgv("echo_lines"), options);
  ASSERT_TRUE(child);
  ASSERT_TRUE(child->Kill());
  ASSERT_EQ(child->Wait(), WaitResult::kSignalled);
  EXPECT_EQ(child->ExitCode(), 128 + 9);
  EXPECT_FALSE(child->Kill());
}

// A zombie keeps its /proc entry with state Z until its parent reaps it.
bool ProcessEntryGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  return !stat;
}

TEST(Process, DetachedChildIsReapedInBackground) {
  auto child = ChildProcess::Start(testsupport::ChildArgv("exit_with", {"0"}));
  ASSERT_TRUE(child);
  int pid = child->Id();
  child->Detach();
  // Without the background reaper the entry would stay for as long as this process runs.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ProcessEntryGone(pid) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(ProcessEntryGone(pid));
}

}  // namespace
}  // namespace platform
