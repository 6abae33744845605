// The single-step trap: stepping runs every instruction and tells the debugger each new
// IP; one word is patched at a time and SSTOff restores it.
#include "Dvrun/machine/step_trap.h"

#include <gtest/gtest.h>

#include "Dvrun/machine/handler_table.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

std::uint32_t Word(SAddr at) {
  std::uint32_t v;
  std::memcpy(&v, ArenaPtr(at), sizeof v);
  return v;
}

TEST(StepTrap, SteppingRunsEachInstructionAndReportsTheNewIP) {
  test::ScriptFixture f(R"(
.segment DATA
x:      .word 0
.segment CODE
main:   LOAD 4
        STOREINT x
        RETURN 0
.entry MAIN VOID main
)");
  test::RecordingCallBack debugger;
  std::vector<SAddr> steps;
  debugger.answer = [&](int code, void* first, void*) -> intptr_t {
    if (code == 4140) steps.push_back(static_cast<SAddr>(reinterpret_cast<std::uintptr_t>(first)));
    return 0;
  };
  test::InstallDebugger(&debugger);
  SAddr main = FindEntry(&f.program, "MAIN");
  f.task.Start(main);
  Machine().ip = f.task.start_code();
  SSTOn();
  SSTOn();  // the same word: still one patch
  EXPECT_EQ(Word(f.task.start_code()), kStepTrapIndex);
  RunTaskToEnd(f.task);

  EXPECT_EQ(f.DataInt(0), 4);
  SAddr start = f.task.start_code();
  // CALL, LOAD, STOREINT, RETURN, ENDTASK: each step reports where the next one starts.
  EXPECT_EQ(steps, (std::vector<SAddr>{main, main + 8, main + 16, start + 8, start + 12}));
  EXPECT_EQ(Word(start), HandlerIndexOf(dvcommon::Opcode::kCALL)) << "the first word is back";
  EXPECT_EQ(Word(start + 12), kStepTrapIndex) << "the word after the last step waits patched";
  EXPECT_TRUE(SSTOff());
  EXPECT_EQ(Word(start + 12), HandlerIndexOf(dvcommon::Opcode::kBREAK));
  EXPECT_FALSE(SSTOff());
}

TEST(StepTrap, AFailingStepRestoresItsWord) {
  test::ScriptFixture f(".segment CODE\nmain: LOAD 1\n PUSH\n LOAD 0\n DIVINT\n RETURN 0\n.entry MAIN VOID main\n");
  SAddr main = FindEntry(&f.program, "MAIN");
  f.task.Start(main);
  Machine().ip = main + 20;  // DIVINT
  SSTOn();
  RunTaskToEnd(f.task);
  EXPECT_EQ(f.io.output, "Unhandled Error :\nDivide by zero,14,1,");
  EXPECT_EQ(Word(main + 20), HandlerIndexOf(dvcommon::Opcode::kDIVINT));
  EXPECT_FALSE(SSTOff());
}

}  // namespace
}  // namespace dvrun
