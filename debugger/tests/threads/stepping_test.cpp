// Stepping a compiled program under the debugger in a Qt host: the script runs on the run
// time's thread, the dialog on this test's GUI thread, and every stop makes the script
// thread wait until a button resumes it. Step, Over, Out, breakpoints, a stop asked for
// while the script runs, a start in the stopped state, and closing during a stop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "Dvrun/host/debug_interface.h"
#include "debugger/entry_points.h"
#include "debugger/tests/debugger_fixture.h"
#include "platform/window/text.h"

namespace dvdebug::test {
namespace {

// Line numbers matter: the tests name them.
constexpr const char* kKunde =
    "INT G;\n"                    // 1
    "INT Twice(INT A)\n"          // 2
    "{\n"                         // 3
    "  INT R;\n"                  // 4
    "  R = A * 2;\n"              // 5
    "  RETURN R;\n"               // 6
    "}\n"                         // 7
    "INT MacMain()\n"             // 8
    "{\n"                         // 9
    "  INT X;\n"                  // 10
    "  X = 1;\n"                  // 11
    "  X = Twice(X);\n"           // 12
    "  X = X + 1;\n"              // 13
    "  G = X;\n"                  // 14
    "  RETURN X;\n"               // 15
    "}\n";                        // 16

constexpr const char* kLoop =
    "INT N;\n"                          // 1
    "INT MacMain()\n"                   // 2
    "{\n"                               // 3
    "  INT I;\n"                        // 4
    "  FOR (I = 0; I < 3; I = I + 1)\n" // 5
    "  {\n"                             // 6
    "    N = N + 1;\n"                  // 7
    "  }\n"                             // 8
    "  RETURN N;\n"                     // 9
    "}\n";                              // 10

// The loop has to be long enough that a stop requested from the GUI thread arrives while it still
// runs; a full run returns 1000000.
constexpr const char* kLong =
    "INT I;\n"                                  // 1
    "INT MacMain()\n"                           // 2
    "{\n"                                       // 3
    "  WHILE (I < 1000000)\n"                 // 4
    "  {\n"                                     // 5
    "    I = I + 1;\n"                          // 6
    "  }\n"                                     // 7
    "  RETURN I;\n"                             // 8
    "}\n";                                      // 9

using SteppingTest = DebuggerFixture;

// Call takes its argument as an untyped, non-const pointer. The cast only drops const, so nothing
// may write through the result: it points at a string literal.
void* Text(const char* text) { return const_cast<char*>(text); }

TEST_F(SteppingTest, StepOverAndOutStopAtTheLinesTheyPromise) {
  Load("KUNDE.DV", kKunde);
  StartDebugger();
  session().Call(kCodeAddText, Text("11,KUNDE.DV"), nullptr);
  RunAsync();
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(StopLine(), 11) << "a breakpoint stops before its line";
  EXPECT_EQ(dialog().position_source(), "KUNDE.DV");
  Click(kIdStep);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(StopLine(), 12) << "Step stops at the next line";
  Click(kIdOver);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(StopLine(), 13) << "Over runs the call and stops at the next line of the same function";
  EXPECT_EQ(Watch("X"), "2\n");
  Click(kIdRun);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(result(), 3);

  // Into the function with Step, out of it with Out: the caller's next line.
  RunAsync();
  ASSERT_TRUE(WaitStopped());
  Click(kIdStep);
  ASSERT_TRUE(WaitStopped());
  Click(kIdStep);  // the call's first line marker, before its frame is entered
  ASSERT_TRUE(WaitStopped());
  Click(kIdStep);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(StopLine(), 6);
  EXPECT_EQ(Watch("A"), "1\n") << "stopped inside Twice";
  Click(kIdOut);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(StopLine(), 13);
  EXPECT_EQ(Watch("X, A"), "2\n?????\n") << "back in MacMain";
  Click(kIdRun);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(result(), 3);
}

// Run has to execute the line it stopped at and still stop there in the next round. If it stopped
// again at the same marker without progress, the watched values would not rise with the round.
TEST_F(SteppingTest, ABreakpointLineRunsOnceAfterRunAndStopsAgain) {
  Load("LOOP.DV", kLoop);
  StartDebugger();
  session().Call(kCodeAddText, Text("7,LOOP.DV"), nullptr);
  RunAsync();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(WaitStopped());
    EXPECT_EQ(StopLine(), 7);
    EXPECT_EQ(Watch("N,I"), std::to_string(round) + "\n" + std::to_string(round) + "\n");
    EXPECT_EQ(session().active_breakpoints(), 0) << "no code word is patched while the script is stopped";
    EXPECT_TRUE(dialog().Item(kIdStep)->isEnabled());
    EXPECT_FALSE(dialog().Item(kIdStop)->isEnabled());
    Click(kIdRun);
  }
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(result(), 3);
  // Exactly one stop per loop round: the resumes after each hit added none.
  EXPECT_EQ(session().stop_count(), 3);
}

// Mode 0 on a debugger that already runs acts as a request to stop. The status field changes at
// once on the GUI thread, while the script only stops when it reaches its next line marker, so the
// text is checked before WaitStopped.
TEST_F(SteppingTest, StartDebugOnARunningDebuggerStopsBeforeTheNextLine) {
  Load("LANG.DV", kLong);
  StartDebugger();
  EXPECT_EQ(qvtwin::FromQString(qobject_cast<QLineEdit*>(dialog().Item(kIdStatus))->text()), "Run");
  RunAsync();
  StartDebug(0);
  EXPECT_EQ(qvtwin::FromQString(qobject_cast<QLineEdit*>(dialog().Item(kIdStatus))->text()), "Stop");
  ASSERT_TRUE(WaitStopped());
  EXPECT_TRUE(dvrun::DbgIsLine()) << "stopped before a line marker";
  std::string count = Watch("I");
  EXPECT_NE(count, "1000000\n") << "stopped while the loop runs";
  // A non-zero mode on a running debugger lets the script run on.
  StartDebug(1);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(result(), 1000000);
}

// No breakpoint is set here; the stop comes from the flag that the start mode leaves in the
// session before the script begins.
TEST_F(SteppingTest, ANonZeroModeStartsStopped) {
  Load("KUNDE.DV", kKunde);
  StartDebugger(1);
  EXPECT_EQ(session().stop_flag(), 1);
  RunAsync();
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(StopLine(), 12) << "stopped at the marker of the line after the first";
  Click(kIdRun);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(result(), 3);
}

// Both ways of closing must release the waiting script, remove the breakpoint and restore the
// code. The stop is in the first of three rounds, so a breakpoint left behind would stop the
// script again in the second.
TEST_F(SteppingTest, ClosingDuringAStopLetsTheScriptRunOnWithoutBreakpoints) {
  struct Case {
    const char* how;
    int button;  // 0: StopDebug
  };
  for (Case c : {Case{"Schliessen", kIdClose}, Case{"StopDebug", 0}}) {
    SCOPED_TRACE(c.how);
    Load("LOOP.DV", kLoop);
    // Taken before the debugger starts, as the reference for the unpatched code that is compared
    // after closing.
    const std::vector<std::uint8_t> code_before = CodeBytes();
    StartDebugger();
    // One fixture serves both cases, so the count left by the first would otherwise carry over
    // into the second.
    stops_seen_ = 0;
    session().Call(kCodeAddText, Text("7,LOOP.DV"), nullptr);
    RunAsync();
    ASSERT_TRUE(WaitStopped());
    if (c.button != 0) {
      Click(c.button);
    } else {
      EXPECT_NE(StopDebug(), -1);
    }
    // Nobody clicks Run here: the close itself has to wake the script thread, or this wait fails.
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(result(), 3) << "no further stop";
    EXPECT_EQ(GetDebug(), nullptr);
    EXPECT_EQ(CodeBytes(), code_before) << "every patched code word is back";
    EXPECT_EQ(StopDebug(), 0) << "no debugger runs";
  }
}

// Escape ends in the dialog's empty OnCancel, whereas close() goes through closeEvent and shuts
// the debugger down before it returns. Both are delivered synchronously, so the checks can follow
// directly.
TEST_F(SteppingTest, EscapeDoesNotCloseTheDebuggerButTheCloseBoxDoes) {
  Load("LOOP.DV", kLoop);
  StartDebugger();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dialog(), &escape);
  EXPECT_NE(GetDebug(), nullptr);
  EXPECT_TRUE(dialog().isVisible());
  dialog().close();
  EXPECT_EQ(GetDebug(), nullptr);
}

}  // namespace
}  // namespace dvdebug::test
