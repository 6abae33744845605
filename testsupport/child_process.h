// Child programs for multi-process tests. A test binary is its own child: a function
// registered with QVT_TEST_CHILD runs instead of the tests when the binary is started
// as "<binary> --qvt-child <name> args...", and its return value is the exit code.
//
//   QVT_TEST_CHILD(lock_holder) { ...; return 0; }          // in a *_test.cpp
//   auto argv = testsupport::ChildArgv("lock_holder", {"a"}); // start it with the
//                                                             // platform process API
#pragma once

#include <string>
#include <vector>

namespace testsupport {

using ChildMain = int (*)(const std::vector<std::string>& args);

// Registers a child function under its name; used by QVT_TEST_CHILD at load time.
bool RegisterChild(const char* name, ChildMain fn);

// The full argument vector that starts this test binary as the named child.
std::vector<std::string> ChildArgv(const std::string& name,
                                   const std::vector<std::string>& args = {});

// The argument vector that starts argv[0] (a path) with argv's arguments such that the
// program ends when this test process ends, even when a failure aborts it: a server a
// test leaves behind would otherwise keep the test runner waiting for its output. The
// small program qvt_tie beside the test programs ties it (every user of this library
// builds it first).
std::vector<std::string> TiedToThisProcess(const std::vector<std::string>& argv);

// The absolute path of a program on PATH, "" when it is not installed.
std::string FindProgram(const std::string& name);

// The path of the running test binary.
std::string SelfPath();

// Runs a registered child when argv asks for one; returns -1 when argv is a normal test run.
int MaybeRunChild(int argc, char** argv);

// The whole contents of a file, "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace testsupport

#define QVT_TEST_CHILD(name)                                                          \
  static int qvt_child_##name(const std::vector<std::string>& args);                  \
  [[maybe_unused]] static const bool qvt_child_reg_##name =                           \
      ::testsupport::RegisterChild(#name, &qvt_child_##name);                         \
  static int qvt_child_##name([[maybe_unused]] const std::vector<std::string>& args)
