// The debugger's view: a breakpoint patched into the code stops the script in the
// debugger's call-back, the saved instruction word comes back, the debugger rewinds IP, steps one
// instruction and looks variables and labels up through the debug records.
#include <gtest/gtest.h>

#include <string>

#include "Dvrun/host/debug_interface.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::ScriptFixture;

// Checks the debugger functions from inside the call-back that a patched breakpoint raises. The
// call-back stores what it sees in local variables, and the expectations on them run after the
// script has ended. Inside it the order matters: the saved word goes back and IP is set to the
// breakpoint before any step, so that the steps run the real instructions. The second test makes
// the same kind of lookups with no task.
constexpr const char* kDebugProgram = R"(
.segment DATA
x:      .word 5
y:      .word 0
.segment CONST
fname:  .text "F"
.segment CODE
main:   PUSHCONTEXT fname
        LOAD 1
        STOREINT y
stop:   LOAD 2
        STOREINT y
        POPCONTEXT
        RETURN 0
.entry MAIN VOID main
.debug DATA:X X 2 INT 1 DATA x 0 4 1 0
.debug STACK:F:X X 2 INT 1 STACK 16 0 4 1 0
.debug DATA:Y Y 2 INT 1 DATA y 0 4 1 0
.debug L4 L4 3 VOID 1 CODE stop 0 0 0 4
)";

TEST(DebugInterface, BreakpointStepAndLookupsInsideTheCallBack) {
  ScriptFixture f(kDebugProgram);
  const dvcommon::PAKDebug* label = f.module->FindDebugRecord("L4");
  ASSERT_NE(label, nullptr);
  const SAddr stop = label->address;
  // Read before the breakpoint goes in, so that both the word DbgSetBreak returns and the word
  // left after the run can be compared with it.
  const std::uint32_t original = test::WordAt(stop);
  const std::uint32_t saved = DbgSetBreak(stop);
  EXPECT_EQ(saved, original);
  EXPECT_NE(test::WordAt(stop), original);

  int breaks = 0;
  std::string local_segment, label_name;
  SAddr after_label = 0;
  std::int32_t stepped_value = 0, y_while_stopped = 0;
  bool line_before_step = true;
  bool at_return = false;
  test::RecordingCallBack debugger;
  debugger.answer = [&](int code, void*, void*) -> intptr_t {
    // The call-back also gets other events; just 4137 is handled as the breakpoint.
    if (code != 4137) return 0;
    ++breaks;
    DbgClearBreak(stop, saved);
    *DbgGetIP() = stop;  // run the saved instruction again
    const dvcommon::PAKDebug* x = DbgGetDebugInfo("X");
    local_segment = x != nullptr ? x->qualified_name : "(none)";
    const dvcommon::PAKDebug* at = DbgGetBreakPointInfo(*DbgGetIP());
    label_name = at != nullptr ? at->qualified_name : "(none)";
    const dvcommon::PAKDebug* next = DbgNextAddress();
    after_label = next != nullptr ? next->address : 0;
    // The next instruction is LOAD 2, which is neither a line marker, a call nor a return, so all
    // three must answer false.
    line_before_step = DbgIsLine() || DbgIsCall() || DbgIsReturn();
    // y lies four bytes into the data segment. The first store has put 1 there; the one that
    // writes 2 is still to come.
    y_while_stopped = f.DataInt(4);
    DbgSingleStep();  // LOAD 2
    stepped_value = DbgGetSP()->integer;
    DbgSingleStep();  // STOREINT y
    DbgSingleStep();  // POPCONTEXT
    // Three steps have passed LOAD 2, STOREINT y and POPCONTEXT, so RETURN 0 is next.
    at_return = DbgIsReturn() && !DbgIsLine() && !DbgIsCall();
    return 0;
  };
  SetDebugger(&debugger);
  f.Run("MAIN");
  // The debugger object is local to this test, so it is taken out before it goes out of scope.
  ClearDebugger();

  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(test::WordAt(stop), original) << "the saved instruction word came back";
  EXPECT_EQ(local_segment, "STACK:F:X") << "the local of the function on the context stack hides DATA:X";
  EXPECT_EQ(label_name, "L4");
  EXPECT_GT(after_label, stop) << "the walk goes on at the next higher address";
  EXPECT_FALSE(line_before_step);
  EXPECT_EQ(y_while_stopped, 1);
  EXPECT_EQ(stepped_value, 2) << "one step ran LOAD 2";
  EXPECT_TRUE(at_return) << "the kind of the next instruction is read from the loaded (threaded) code";
  EXPECT_EQ(f.DataInt(4), 2);
  EXPECT_EQ(f.io.output, "");
}

TEST(DebugInterface, LookupsAnswerNoneWithoutARunningScript) {
  ScriptFixture f(kDebugProgram);
  // The program is set and the task is not, so the debug records exist but no script is running.
  Machine().program = &f.program;
  Machine().task = nullptr;
  EXPECT_EQ(DbgGetDebugInfo("X"), nullptr);
  EXPECT_EQ(DbgGetBreakPointInfo("L4"), nullptr);
}

}  // namespace
}  // namespace dvrun
