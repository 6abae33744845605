// Functions of a compiled program called by a host through MacMacro: ExecAt waits for the
// result, Run starts the function as the task and the host learns of its end (4155). Each
// kind of result is written below the function's frame, where the start of the call has
// made a cell for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Dvrun/tests/durvo_programs.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::DurvoProgram;

// Functions of every result type; each calls a helper with arguments and prints a mark,
// so that a run shows in the output what it computed.
constexpr const char* kHostCallsProgram = R"(INT COUNT;
INT TWICE(INT X, INT Y) { INT L; L = X * 2 + Y; RETURN L; }
REAL HALF(REAL R) { RETURN R / 2.0; }
STRING JOIN(STRING A, STRING B) { STRING S; S = A + "-" + B; RETURN S; }
INT IntMain() { COUNT = COUNT + 1; PRINT "i"; RETURN TWICE(20, 2); }
REAL RealMain() { COUNT = COUNT + 1; PRINT "r"; RETURN HALF(5.0); }
STRING TextMain() { STRING T; COUNT = COUNT + 1; T = JOIN("ab", ITOS(COUNT)); PRINT T; RETURN T; }
VOID VoidMain() { STRING T; T = "v"; COUNT = COUNT + 1; PRINT T; }
INT Takes(INT X) { RETURN X; }
VOID WaitInCatch() { TRY { THROW STRING "x"; } CATCH (STRING S) { PRINT S; SLEEP(6000); } }
INT FailMain() { STRING T; T = "f"; PRINT T; THROW STRING "kaputt", INT 3; RETURN 1; }
)";

// Keeps what the program prints and error boxes; counts the ends of runs (4155).
class RunEndWatch : public test::RecordingCallBack {
 public:
  RunEndWatch() {
    answer = [this](int code, void*, void*) -> intptr_t {
      if (code == 4155) {
        ends.fetch_add(1);
        ends.notify_all();
      }
      return 0;
    };
  }
  // Starts the function as the task and waits for its end. The watch is the program's
  // host and its I/O call-back at once, and the end goes to both (the host answers 0), so
  // one end is two calls: the run is over only after the second, or the next run would
  // take the second for its own end.
  void RunToEnd(MacMacro& macro, const char* function) {
    const int until = ends.load() + 2;
    macro.Run(function, this);
    for (int now = ends.load(); now < until; now = ends.load()) ends.wait(now);
  }
  std::atomic<int> ends{0};
};

TEST(HostCalls, SynchronousCallsReturnEveryKindOfResult) {
  DurvoProgram program(kHostCallsProgram);
  MacMacro& macro = program.macro();
  StackVal* result = macro.ExecAt(macro.FindFunction("IntMain"));
  EXPECT_FALSE(macro.LastCallFailed());
  EXPECT_EQ(result->integer, 42);
  result = macro.ExecAt(macro.FindFunction("RealMain"));
  EXPECT_FALSE(macro.LastCallFailed());
  EXPECT_EQ(result->real, 2.5);
  EXPECT_EQ(macro.ExecAtS(macro.FindFunction("TextMain")), "ab-3");
  macro.ExecAt(macro.FindFunction("VoidMain"));
  EXPECT_FALSE(macro.LastCallFailed());
  EXPECT_EQ(program.Call("TextMain"), "irab-3vab-5ab-5");
  EXPECT_TRUE(program.io.boxes.empty()) << program.io.boxes.front();
}

// Run starts each kind of function with its result cell; a call made after a run, and a
// run after a call, find the task's stack as they expect.
TEST(HostCalls, RunsOfEveryKindEndWithoutErrorAndCallsFollowThem) {
  const char* const functions[] = {"IntMain", "RealMain", "TextMain", "VoidMain"};
  RunEndWatch io;
  std::vector<std::uint8_t> image = test::CompileDurvo(kHostCallsProgram);
  MacMacro macro(SString("PROG.DX"), std::span<const std::uint8_t>(image), &io);
  for (const char* function : functions) {
    SCOPED_TRACE(function);
    io.RunToEnd(macro, function);
    EXPECT_FALSE(macro.GetTask()->failed);
    EXPECT_EQ(macro.ExecAt(macro.FindFunction("IntMain"))->integer, 42) << "a call after the run";
  }
  EXPECT_EQ(io.output, "iiriab-5ivi");
  EXPECT_TRUE(io.boxes.empty()) << io.boxes.front();
}

// A run or a call that ends with an error leaves the task's stack where the next run and
// the next call can start.
TEST(HostCalls, RunsAndCallsFollowOnesThatFailed) {
  RunEndWatch io;
  std::vector<std::uint8_t> image = test::CompileDurvo(kHostCallsProgram);
  MacMacro macro(SString("PROG.DX"), std::span<const std::uint8_t>(image), &io);
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    io.RunToEnd(macro, "FailMain");
    EXPECT_TRUE(macro.GetTask()->failed);
    EXPECT_EQ(macro.ExecAt(macro.FindFunction("IntMain"))->integer, 42);
    EXPECT_EQ(macro.ExecAt(macro.FindFunction("FailMain"))->integer, 0);
    EXPECT_TRUE(macro.LastCallFailed());
    EXPECT_EQ(std::string(macro.ExecAtS(macro.FindFunction("TextMain")).View()), "ab-" + std::to_string(3 * turn + 2));
    io.RunToEnd(macro, "TextMain");
    EXPECT_FALSE(macro.GetTask()->failed);
  }
  EXPECT_EQ(io.boxes.size(), 6u);
}

// A call into a task that waits in a CATCH (its thrown list in a user stack) frames on
// the task's stack above the cells the task keeps.
TEST(HostCalls, ACallIntoATaskWaitingInACatchFramesOnTheTaskStack) {
  RunEndWatch io;
  std::vector<std::uint8_t> image = test::CompileDurvo(kHostCallsProgram);
  MacMacro macro(SString("PROG.DX"), std::span<const std::uint8_t>(image), &io);
  macro.Run("WaitInCatch", &io);
  ASSERT_TRUE(test::Eventually([&] { return macro.GetTask()->queue_state.load() == kQueueWaiting; }));
  // The cells below the waiting task's accumulator (which takes the result) are as it
  // left them.
  const MacTask& task = *macro.GetTask();
  const std::string kept(ArenaPtr(task.stack_base()), task.sp - task.stack_base());
  EXPECT_EQ(macro.ExecAt(macro.FindFunction("IntMain"))->integer, 42);
  EXPECT_FALSE(macro.LastCallFailed());
  EXPECT_EQ(std::string(macro.ExecAtS(macro.FindFunction("TextMain")).View()), "ab-2");
  EXPECT_EQ(std::string(ArenaPtr(task.stack_base()), kept.size()), kept);
  macro.Terminate();
  EXPECT_EQ(io.output, "xiab-2");
  EXPECT_TRUE(io.boxes.empty()) << io.boxes.front();
}

TEST(HostCalls, AFunctionWithParametersIsRefused) {
  DurvoProgram program(kHostCallsProgram);
  MacMacro& macro = program.macro();
  const std::string refused = "Function takes parameters : Takes";
  EXPECT_EQ(test::ErrorOf([&] { macro.ExecAt(macro.FindFunction("Takes")); }), refused);
  EXPECT_EQ(test::ErrorOf([&] { macro.Run("Takes", &program.io); }), refused);
  EXPECT_EQ(macro.ExecAt(macro.FindFunction("IntMain"))->integer, 42) << "nothing was started";
}

}  // namespace
}  // namespace dvrun
