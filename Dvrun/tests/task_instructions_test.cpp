// Task and program statements that need no second task: critical sections and their
// call-backs, the debugger break, the context-name markers, command arguments and the
// replacement of the I/O call-back.
#include <gtest/gtest.h>

#include <string>

#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/machine/object_registry.h"
#include "Dvrun/tasks/command_args.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::ScriptFixture;

// Wraps a test's instructions in a complete module. The tests read DATA by fixed offsets, out at 0
// and text at 4, so a change to the order of these segments' contents must be carried over to
// them.
std::string Program(const std::string& body) {
  return ".segment DATA\nout: .word 0\ntext: .strings 1\n.segment CONST\nname: .text \"F\"\n.segment CODE\nmain:\n" + body +
         "\n RETURN 0\n.entry MAIN VOID main\n";
}

// The first program takes the depth from 0 to 1, 2 and back to 1. The second starts at 1, drops to
// 0 and stays there, yet its surplus ENDCRIT is still reported as 4128.
TEST(TaskInstructions, CriticalSectionsNestAndReachTheIOCallBack) {
  ScriptFixture f(Program(" BEGCRIT\n BEGCRIT\n ENDCRIT"));
  f.Run("MAIN");
  EXPECT_EQ(f.io.codes, (std::vector<int>{4127, 4127, 4128}));
  EXPECT_EQ(Machine().switch_off.load(), 1) << "two BEGCRIT and one ENDCRIT leave switching off";
  ScriptFixture g(Program(" ENDCRIT\n ENDCRIT"));
  // The depth is kept in the task but switch_off in the machine, so the new task takes over the
  // open section. Its first ENDCRIT then closes it, and later tests do not start with switching
  // off.
  g.task.critical_depth = f.task.critical_depth;
  g.Run("MAIN");
  EXPECT_EQ(Machine().switch_off.load(), 0) << "ENDCRIT at 0 stays at 0";
  EXPECT_EQ(g.io.codes, (std::vector<int>{4128, 4128}));
}

TEST(TaskInstructions, DebugBreakWithoutADebuggerIsAnError) {
  ScriptFixture f(Program(" DBGBREAK"));
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "Unhandled Error :\nDEBUG BREAK,15,1,");
}

// PUSHCONTEXT sends the name, and popping the only name sends null, which the recorder notes as
// "(none)".
TEST(TaskInstructions, ContextNamesReachTheDebugger) {
  ScriptFixture f(Program(" PUSHCONTEXT name\n POPCONTEXT"));
  test::RecordingCallBack debugger;
  std::vector<std::string> names;
  debugger.answer = [&](int code, void* first, void*) -> intptr_t {
    if (code == 4134 || code == 4135) names.push_back(first != nullptr ? static_cast<const char*>(first) : "(none)");
    return 0;
  };
  test::InstallDebugger(&debugger);
  f.Run("MAIN");
  // The debugger is a local that is destroyed before the fixture, so the machine's pointer to it
  // is cleared while it still exists.
  Machine().debugger = nullptr;
  EXPECT_EQ(names, (std::vector<std::string>{"F", "(none)"}));
  EXPECT_TRUE(f.task.context_names.empty());
}

// Tries the last valid index, 19, and its neighbour 20, as well as 0 and -1. Index 0 stays empty
// even though a text was set for it.
TEST(TaskInstructions, CommandArgumentsOutsideOneToNineteenAreEmpty) {
  SetCmdArg(0, "zero");
  SetCmdArg(19, "last");
  for (auto [index, expected] : {std::pair{0, ""}, std::pair{19, "last"}, std::pair{20, ""}, std::pair{-1, ""}}) {
    SCOPED_TRACE(index);
    ScriptFixture f(Program(" MAKESTRING\n PUSH\n LOAD " + std::to_string(index) + "\n PUSH\n GETCMDARG\n STORESTRING text"));
    f.Run("MAIN");
    EXPECT_STREQ(f.DataString(4).GetData(), expected);
  }
  // The arguments belong to no program or task and outlast the fixtures, so they are emptied for
  // the tests that follow.
  SetCmdArg(0, "");
  SetCmdArg(19, "");
}

// The script handles call-backs as registry ids: it passes the id of the new one and stores the id
// it gets back in out, where it must resolve to the fixture's own io.
TEST(TaskInstructions, SetIOCallBackAnswersThePreviousOne) {
  test::RecordingCallBack other;
  std::uint32_t id = RegisterObject(ObjectKind::kCallBack, &other);
  ScriptFixture f(Program(" PUSH\n LOAD " + std::to_string(id) + "\n PUSH\n SETIOCB\n STOREINT out"));
  f.Run("MAIN");
  EXPECT_EQ(ObjectFromId(static_cast<std::uint32_t>(f.DataInt(0)), ObjectKind::kCallBack), &f.io);
  EXPECT_EQ(f.program.io_callback(), &other);
  // The registry holds the plain address of a local, so the id has to go before the test returns.
  UnregisterObject(id);
}

}  // namespace
}  // namespace dvrun
