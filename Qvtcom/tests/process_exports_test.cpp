// Program start from command lines and the script exports: results as the callers
// expect them, arguments that reach the program exactly (no shell), the shell-execute
// choices, and the last error with its text. The test binary is its own child program.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/comm/exec_cmd.h"
#include "Qvtcom/comm/script_process_exports.h"
#include "platform/base/environment.h"
#include "platform/base/last_error.h"
#include "testsupport/child_process.h"

namespace {

namespace fs = std::filesystem;

// Writes its working folder and then its arguments after the first, each ended by a
// line feed, to the file named by the first (relative names land in its working
// folder). Written under another name and renamed, so the file appears complete.
QVT_TEST_CHILD(record_call) {
  std::string target = args.at(0);
  {
    std::ofstream out(target + ".part", std::ios::binary);
    out << fs::current_path().string() << '\n';
    for (std::size_t i = 1; i < args.size(); ++i) out << args[i] << '\n';
  }
  fs::rename(target + ".part", target);
  return 0;
}

QVT_TEST_CHILD(exit_with) { return std::stoi(args.at(0)); }

std::string ReadWhenThere(const std::string& path) {
  // The child runs on its own; its file is the only sign that it has finished.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(path) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string SelfCommand(const std::string& child) {
  return Quoted(testsupport::SelfPath()) + " --qvt-child " + child;
}

DVStrArg Arg(const char* text) { return SString(text).Release(); }

TEST(ExecCmd, ResultsForStartedAndFailedPrograms) {
  EXPECT_EQ(ExecCmdWait("qvt-no-such-program --x"), 0);
  EXPECT_EQ(platform::LastError(), ENOENT);
  EXPECT_EQ(ExecCmdWait((SelfCommand("exit_with") + " 0").c_str()), 0);
  // The wait's result, not the exit code: a failing program also gives 0.
  EXPECT_EQ(ExecCmdWait((SelfCommand("exit_with") + " 3").c_str()), 0);
  EXPECT_EQ(ExecCmd("qvt-no-such-program"), 0);
  EXPECT_EQ(ExecCmd(""), 0);
  EXPECT_EQ(ExecCmd(nullptr), 0);
  EXPECT_NE(ExecCmd((SelfCommand("exit_with") + " 0").c_str()), 0);
}

TEST(DVExecCmd, ArgumentsReachTheProgramWithoutShell) {
  testsupport::TempDir dir;
  std::string out = dir.File("call");
  std::string line = SelfCommand("record_call") + " " + Quoted(out) +
                     " \"two words\" \\\"q\\\" $HOME a;b x|y * `id` $(id) >" + dir.File("gt") +
                     " \"\"";
  EXPECT_EQ(DVExecCmd(Arg(line.c_str()), 1), 0);
  EXPECT_EQ(ReadWhenThere(out), fs::current_path().string() +
                                    "\ntwo words\n\"q\"\n$HOME\na;b\nx|y\n*\n`id`\n$(id)\n>" +
                                    dir.File("gt") + "\n\n");
  EXPECT_FALSE(fs::exists(dir.File("gt")));
}

TEST(DVExecCmd, WithoutWaitStartsAndReturns) {
  testsupport::TempDir dir;
  std::string out = dir.File("call");
  std::string line = SelfCommand("record_call") + " " + Quoted(out) + " detached";
  EXPECT_EQ(DVExecCmd(Arg(line.c_str()), 0), 1);
  EXPECT_EQ(ReadWhenThere(out), fs::current_path().string() + "\ndetached\n");
  EXPECT_EQ(DVExecCmd(Arg("qvt-no-such-program"), 0), 0);
  EXPECT_EQ(DVExecCmd(Arg("qvt-no-such-program"), 1), 0);
}

TEST(DVGetLastError, GivesNumberAndSystemText) {
  SString text("unchanged");
  EXPECT_EQ(ExecCmd("qvt-no-such-program"), 0);
  EXPECT_EQ(DVGetLastError(&text), ENOENT);
  EXPECT_EQ(text, "No such file or directory");

  platform::SetLastError(99999);
  text = "unchanged";
  EXPECT_EQ(DVGetLastError(&text), 99999);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(DVGetLastError(nullptr), 99999);
}

// Replaces PATH for the life of the object.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path)
      : saved_(platform::EnvironmentVariable("PATH")) {
    EXPECT_TRUE(platform::SetEnvironmentVariable("PATH", path));
  }
  ~ScopedPath() { EXPECT_TRUE(platform::SetEnvironmentVariable("PATH", saved_)); }

 private:
  std::optional<std::string> saved_;
};

TEST(DVShellExecute, StartsProgramWithParametersInFolder) {
  testsupport::TempDir dir;
  std::string parameters = "--qvt-child record_call call \"two words\" $HOME;x|y";
  for (const char* verb : {"", "open", "OPEN"}) {
    SCOPED_TRACE(verb);
    fs::remove(dir.File("call"));
    EXPECT_GT(DVShellExecute(0, Arg(verb), Arg(testsupport::SelfPath().c_str()),
                             Arg(parameters.c_str()), Arg(dir.path().c_str()), 1),
              32);
    EXPECT_EQ(ReadWhenThere(dir.File("call")),
              fs::canonical(dir.path()).string() + "\ntwo words\n$HOME;x|y\n");
  }
}

TEST(DVShellExecute, OpensDocumentsThroughXdgOpen) {
  testsupport::TempDir dir;
  testsupport::TempDir bin;
  // A stand-in for xdg-open that records the one argument it gets.
  {
    std::ofstream script(bin.File("xdg-open"));
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.log\"\n";
  }
  fs::permissions(bin.File("xdg-open"), fs::perms::owner_all);
  std::string document = "Rechnung $HOME;ls|x.txt";
  { std::ofstream(dir.File(document)) << "text"; }
  ScopedPath path(bin.path() + ":" + platform::EnvironmentVariable("PATH").value_or(""));
  EXPECT_GT(DVShellExecute(0, Arg(""), Arg(document.c_str()), Arg(""), Arg(dir.path().c_str()), 1),
            32);
  EXPECT_EQ(ReadWhenThere(bin.File("xdg-open.log")), dir.File(document) + "\n");
}

TEST(DVShellExecute, ReportsShellErrorNumbers) {
  testsupport::TempDir dir;
  { std::ofstream(dir.File("doc.txt")) << "text"; }
  struct Case {
    const char* verb;
    std::string file;
    std::string folder;
    int expected;
  };
  const Case cases[] = {
      {"", "missing.txt", dir.path(), 2},
      {"open", "/nonexistent/prog", "", 2},
      {"open", "doc.txt", "/nonexistent/folder", 3},
      {"print", "doc.txt", dir.path(), 31},
      {"edit", "doc.txt", dir.path(), 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.verb);
    EXPECT_EQ(DVShellExecute(0, Arg(c.verb), Arg(c.file.c_str()), Arg(""),
                             Arg(c.folder.c_str()), 1),
              c.expected);
  }
  // Without any program to open documents with, there is no association.
  ScopedPath path(dir.path());
  EXPECT_EQ(DVShellExecute(0, Arg(""), Arg("doc.txt"), Arg(""), Arg(dir.path().c_str()), 1), 31);
}

}  // namespace
