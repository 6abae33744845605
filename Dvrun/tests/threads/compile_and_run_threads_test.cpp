// Two host threads that each compile a program, run it and delete it, over and over, at
// the same time: the compiles take turns under the compile lock (each keeps its own
// defined names), the runs take turns at the run-time thread, and a deletion leaves the
// machine to the thread that runs, so both threads get their own results.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Dvrun/tests/durvo_programs.h"

namespace dvrun {
namespace {

using test::DurvoProgram;

constexpr int kRounds = 100;

// The program's sum of `value` taken 200 times, with the thread's tag; the value comes
// through the preprocessor, whose defined names are the compile's state.
std::string SumProgram(int value, const std::string& tag) {
  return "#define VALUE " + std::to_string(value) +
         "\nSTRING MacMain() { INT I; INT N; FOR (I = 0; I < 200; I = I + 1) N = N + VALUE;\n"
         " RETURN ITOS(N) + \" " + tag + "\"; }";
}

// What each round of one thread answered, or the failure's text. Each round's program
// is deleted at once, often while the run-time thread runs the other thread's.
std::vector<std::string> CompileAndRunRounds(int base, const std::string& tag) {
  std::vector<std::string> answers;
  for (int round = 0; round < kRounds; ++round) {
    try {
      DurvoProgram program(SumProgram(base + round, tag));
      answers.push_back(program.Call("MacMain"));
    } catch (const std::exception& e) {
      answers.push_back(std::string("failed: ") + e.what());
    }
  }
  return answers;
}

TEST(CompileAndRunThreads, TwoThreadsCompilingAndRunningAtOnceEachGetTheirOwnResults) {
  std::vector<std::string> left;
  std::vector<std::string> right;
  std::thread other([&] { left = CompileAndRunRounds(1, "L"); });
  right = CompileAndRunRounds(1000, "R");
  other.join();
  ASSERT_EQ(left.size(), static_cast<std::size_t>(kRounds));
  ASSERT_EQ(right.size(), static_cast<std::size_t>(kRounds));
  for (int round = 0; round < kRounds; ++round) {
    EXPECT_EQ(left[round], std::to_string(200 * (1 + round)) + " L") << "round " << round;
    EXPECT_EQ(right[round], std::to_string(200 * (1000 + round)) + " R") << "round " << round;
  }
}

}  // namespace
}  // namespace dvrun
