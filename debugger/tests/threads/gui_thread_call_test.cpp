// A Qt host whose GUI thread calls a script function (a hook, through ExecAt) while the
// debugger's dialog lives on that same thread: a breakpoint in the hook stops the script,
// the waiting GUI thread keeps serving its events, the dialog resumes the script, and the
// call returns.
#include <gtest/gtest.h>

#include <QTimer>

#include "debugger/tests/debugger_fixture.h"

namespace dvdebug::test {
namespace {

using GuiThreadCall = DebuggerFixture;

TEST_F(GuiThreadCall, ABreakpointInAHookTheGuiThreadCalledStopsAndResumes) {
  Load("HOOK.DV",
       "INT Hook()\n"
       "{\n"
       "  INT R;\n"
       "  R = 20;\n"
       "  R = R + 1;\n"
       "  RETURN R * 2;\n"
       "}\n");
  StartDebugger();
  session().SetBreakpointText("Hook\r\n5,HOOK.DV");
  // While the GUI thread waits in ExecAt, its own events resume each stop.
  std::vector<int> lines;
  QTimer resumer;
  QObject::connect(&resumer, &QTimer::timeout, [&] {
    if (session().stop_count() <= static_cast<int>(lines.size()) || !session().script_waiting()) return;
    lines.push_back(StopLine());
    Click(kIdRun);
  });
  resumer.start(1);
  int result = macro_->ExecAt(macro_->FindFunction("Hook"))->integer;
  resumer.stop();
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(macro_->LastCallFailed());
  ASSERT_EQ(lines.size(), 2u) << "the function's breakpoint, then the line's";
  EXPECT_EQ(lines[1], 5);
}

}  // namespace
}  // namespace dvdebug::test
