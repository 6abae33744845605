// Synchronous external calls (SCCALL) on the threads "SCCALL": a call that blocks stops
// only its own task, and a program's threads serve its calls one after the other and end
// with the program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "Dvrun/tests/durvo_programs.h"

namespace dvrun {
namespace {

using test::DurvoProgram;

// Threads of this process named "SCCALL".
int SyncCallThreadsAlive() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "SCCALL") ++count;
  }
  return count;
}

// The count once it is expected, or whatever it is after 10 s. A joined thread's entry
// under /proc leaves a moment after the join returns, so a count read at once may still
// hold a thread of an earlier program.
int SyncCallThreadsOnceThere(int expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int count = SyncCallThreadsAlive();
  while (count != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
    count = SyncCallThreadsAlive();
  }
  return count;
}

// The waiter's call blocks at the gate until the opener's task opens it; the opener's
// task can only run (and make its own call) while the waiter's task is switched away.
// Were the call made on the run-time thread, both would give up after 10 s and return -1.
TEST(SyncCalls, ABlockedCallStopsOnlyItsOwnTask) {
  DurvoProgram waiter(
      "CLOAD \"DVFFITEST.DLL\";\nFUNCTION SCCALL INT FfiWaitAtGate();\n"
      "STRING MacMain() { RETURN ITOS(FfiWaitAtGate()); }");
  DurvoProgram opener(
      "CLOAD \"DVFFITEST.DLL\";\nFUNCTION SCCALL INT FfiOpenGate();\n"
      "STRING MacMain() { INT I; INT N; FOR (I = 0; I < 1000; I = I + 1) N = N + 1;\n"
      " RETURN ITOS(FfiOpenGate()) + \" \" + ITOS(N); }");
  std::string waited;
  std::thread host([&] { waited = waiter.Call("MacMain"); });
  std::string opened = opener.Call("MacMain");
  host.join();
  EXPECT_EQ(waited, "1");
  EXPECT_EQ(opened, "1 1000");
}

TEST(SyncCalls, ThreadsServeOneCallAfterTheOtherAndEndWithTheirProgram) {
  // The programs of earlier tests have ended, and their threads with them.
  const int before = SyncCallThreadsOnceThere(0);
  auto program = std::make_unique<DurvoProgram>(
      "CLOAD \"DVFFITEST.DLL\";\nFUNCTION SCCALL INT FfiLengthSync(STRING S);\n"
      "STRING MacMain() { RETURN ITOS(FfiLengthSync(\"a\") + FfiLengthSync(\"bc\") + FfiLengthSync(\"def\")); }");
  EXPECT_EQ(program->Call("MacMain"), "6");
  EXPECT_EQ(SyncCallThreadsAlive(), before + 1);
  program.reset();
  EXPECT_EQ(SyncCallThreadsOnceThere(before), before);
}

}  // namespace
}  // namespace dvrun
