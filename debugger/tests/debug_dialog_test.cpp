// The debug dialog in a Qt host (offscreen): where it looks for the source of a stop, the
// call stack, the status file, the source window's breakpoint menu, an error raised while
// the dialog handles a note, and pictures of the dialogs.
#include "debugger/ui/debug_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "Qvtcom/base/library_startup.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "debugger/core/status_file.h"
#include "Dvrun/tasks/completion_wait.h"
#include "debugger/entry_points.h"
#include "debugger/tests/debugger_fixture.h"
#include "debugger/ui/breakpoint_dialog.h"
#include "debugger/ui/source_edit.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"
#include "testsupport/file_kill.h"
#include "platform/window/text.h"

namespace dvdebug {
namespace {

constexpr const char* kNested =
    "INT Inner(INT A)\n"       // 1
    "{\n"                      // 2
    "  INT R;\n"               // 3
    "  R = A + 1;\n"           // 4
    "  RETURN R;\n"            // 5
    "}\n"                      // 6
    "INT Outer(INT A)\n"       // 7
    "{\n"                      // 8
    "  INT R;\n"               // 9
    "  R = Inner(A) * 2;\n"    // 10
    "  RETURN R;\n"            // 11
    "}\n"                      // 12
    "INT MacMain()\n"          // 13
    "{\n"                      // 14
    "  INT X;\n"               // 15
    "  X = Outer(1);\n"        // 16
    "  X = Outer(X);\n"        // 17
    "  RETURN X;\n"            // 18
    "}\n";                     // 19

// The call-back takes its argument as a plain void*, so the const of the literal is cast away; the
// bytes must not be written to.
void* Text(const char* text) { return const_cast<char*>(text); }

// Names come in the order of the list, so index 0 is the entry at the top.
std::vector<std::string> CallStack(DebugDialog& dialog) {
  auto* list = qvtwin::FindControlAs<QComboBox>(&dialog, kIdCallStack);
  std::vector<std::string> names;
  for (int i = 0; i < list->count(); ++i) names.push_back(qvtwin::FromQString(list->itemText(i)));
  return names;
}

std::string SourceWindowText(DebugDialog& dialog) {
  return qvtwin::FromQString(qvtwin::FindControlAs<QPlainTextEdit>(&dialog, kIdSource)->toPlainText());
}

// Binary mode keeps CR LF and LF as given, and the temporary stream is closed at the end of the
// statement, so the file is complete on return.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

using DebugDialogTest = test::DebuggerFixture;

TEST_F(DebugDialogTest, TheSourceOfAStopIsLookedForInFourFoldersInOrderAndLoadedOnce) {
  // FORM.FR names its source FORM.DV: in the current folder, the include folder, the
  // main folder, then the form folder.
  const std::string base = std::filesystem::current_path().string();
  const std::vector<std::string> folders = {base + "/", base + "/inc/", base + "/main/", base + "/form/"};
  for (std::size_t f = 1; f < folders.size(); ++f) std::filesystem::create_directory(folders[f]);
  char* old_include = IncludePath;
  std::string include = folders[1];
  // IncludePath points into the local string, which must stay unchanged until the old pointer is
  // put back at the end.
  IncludePath = include.data();
  SetQVTMainPath(SString((base + "/main").c_str()).Release());
  SetQVTFormPath(SString((base + "/form").c_str()).Release());
  const std::string source = "INT MacMain()\n{\n  INT I;\n  FOR (I = 0; I < 2; I = I + 1)\n  {\n    I = I;\n  }\n  RETURN I;\n}\n";
  // The installation's folders end in a backslash, as the system keeps them.
  const std::string names[] = {"FORM.DV", include + "FORM.DV", std::string(QVTMainPath().GetData()) + "FORM.DV",
                               std::string(QVTFormPath().GetData()) + "FORM.DV"};
  for (std::size_t found_in = 0; found_in < folders.size(); ++found_in) {
    SCOPED_TRACE(found_in);
    // Round by round the first folders lose their file: in round 2 only the main and the form
    // folder hold one, and the main folder's must win.
    for (std::size_t f = 0; f < folders.size(); ++f) std::filesystem::remove(folders[f] + "FORM.DV");
    // The file in the folder searched first, and a different one in every later folder.
    for (std::size_t f = found_in; f < folders.size(); ++f) {
      WriteFile(folders[f] + "FORM.DV", f == found_in ? source : "// anders\n");
    }
    // No file is written here: Load would store the source as FORM.FR, but the dialog has to find
    // FORM.DV by its own search.
    Load("FORM.FR", source, false);
    StartDebugger();
    // Each round has a new debugger that counts its own stops; with the 2 stops of the round
    // before still noted, WaitStopped would wait for a third.
    stops_seen_ = 0;
    session().SetBreakpointText("6,FORM.FR");
    RunAsync();
    ASSERT_TRUE(WaitStopped());
    EXPECT_EQ(dialog().position_source(), names[found_in]);
    EXPECT_EQ(SourceWindowText(dialog()), source);
    EXPECT_EQ(StopLine(), 6);
    Click(kIdRun);
    ASSERT_TRUE(WaitStopped());
    EXPECT_EQ(dialog().source_loads(), 1) << "a second stop in the same file does not load it again";
    Click(kIdRun);
    ASSERT_TRUE(WaitEnded());
    // Closed in each round, because StartDebug would otherwise only hand its mode to the debugger
    // still running.
    EXPECT_EQ(StopDebug(), 0);
  }
  IncludePath = old_include;
}

TEST_F(DebugDialogTest, TheCallStackShowsTheInnermostFunctionFirst) {
  Load("NEST.DV", kNested);
  StartDebugger();
  session().SetBreakpointText("4,NEST.DV\r\n18,NEST.DV");
  RunAsync();
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(CallStack(dialog()), (std::vector<std::string>{"Inner", "Outer", "MacMain"}));
  Click(kIdRun);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(CallStack(dialog()), (std::vector<std::string>{"Inner", "Outer", "MacMain"})) << "the second call";
  Click(kIdRun);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(StopLine(), 18);
  EXPECT_EQ(CallStack(dialog()), std::vector<std::string>{"MacMain"});
  Click(kIdRun);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(result(), 10);
}

TEST_F(DebugDialogTest, AFunctionBreakpointShowsTheFunctionsFirstLine) {
  Load("NEST.DV", kNested);
  StartDebugger();
  session().SetBreakpointText("MacMain");
  RunAsync();
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(dialog().position_source(), "NEST.DV");
  EXPECT_EQ(StopLine(), 16);
  Click(kIdRun);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(result(), 10);
}

TEST_F(DebugDialogTest, TheStatusFileKeepsWatchesAndBreakpointsFromOneRunToTheNext) {
  // The first line holds the watch names, the lines after it the breakpoints. The file has to
  // exist before the debugger starts, which reads it then.
  WriteFile(kStatusFileName, "GI\r\n\r\n11,X.DV\r\n\r\nMacMain\r\n");
  StartDebugger();
  EXPECT_EQ(qvtwin::FromQString(qvtwin::FindControlAs<QLineEdit>(&dialog(), kIdWatchNames)->text()), "GI");
  EXPECT_EQ(session().BreakpointText(), "11,X.DV\r\nMacMain\r\n") << "empty lines are skipped";
  session().Call(kCodeAddText, Text("Hook"), nullptr);
  Watch("GI,GL");
  Click(kIdClose);
  EXPECT_EQ(GetDebug(), nullptr);
  // The breakpoint text is saved as it stands plus a closing CR LF: adding "Hook" put CR LF in
  // front of it, after the one that already ended "MacMain", hence the empty line. Loading drops
  // that line again.
  EXPECT_EQ(testsupport::ReadWholeFile(kStatusFileName), "GI,GL\r\n11,X.DV\r\nMacMain\r\n\r\nHook\r\n");
  DebugStatus again = LoadStatus();
  EXPECT_EQ(again.watch_names, "GI,GL");
  EXPECT_EQ(again.breakpoints, "11,X.DV\r\nMacMain\r\nHook\r\n");
  std::filesystem::remove(kStatusFileName);
  DebugStatus none = LoadStatus();
  EXPECT_EQ(none.watch_names + none.breakpoints, "") << "no file: no watches, no breakpoints";
}

// The status save killed at any write leaves the old status or the new one.
TEST(StatusFile, ASaveKilledAtAnyWriteLeavesTheOldStatusOrTheNew) {
  testsupport::TempDir dir;
  const std::string path = dir.File(kStatusFileName);
  const std::string old = "ALT\r\n1,A.DV\r\n";
  // Two line ends close the file: the one of the breakpoint text and the one the save adds.
  const std::string fresh = "GI,GL\r\n11,X.DV\r\nMacMain\r\n\r\n";
  bool saved = false;
  testsupport::ForEveryKill(
      [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << old; },
      [&] { saved = SaveStatus(DebugStatus{"GI,GL", "11,X.DV\r\nMacMain\r\n"}, path); },
      [&](int kill_at) {
        const std::string now = testsupport::ReadWholeFile(path);
        EXPECT_TRUE(now == old || now == fresh) << "killed at " << kill_at << ": " << now;
        // Once the save has reported success, the old status may no longer be there.
        EXPECT_FALSE(saved && now == old) << "killed at " << kill_at;
      },
      [&] {
        EXPECT_TRUE(saved);
        EXPECT_EQ(testsupport::ReadWholeFile(path), fresh);
      });
}

TEST_F(DebugDialogTest, TheSourceWindowMenuSetsAndRemovesTheClickedLine) {
  Load("NEST.DV", kNested);
  StartDebugger();
  auto* source = qvtwin::FindControlAs<SourceEdit>(&dialog(), kIdSource);
  ASSERT_NE(source, nullptr);
  // Before any stop the line has no file: it is set but never applies.
  std::unique_ptr<QMenu> early(source->BuildMenu(10));
  // Action 0 sets the breakpoint and action 1 removes it. They are triggered directly, without
  // showing the menu.
  early->actions()[0]->trigger();
  EXPECT_EQ(session().BreakpointText(), "\r\n10,");
  // This replaces the whole text, so the line without a file is gone before the script runs.
  session().SetBreakpointText("16,NEST.DV");
  RunAsync();
  ASSERT_TRUE(WaitStopped());
  // The script is stopped in NEST.DV now, so the menu's line gets that file name. The caller owns
  // the menu, and each reset deletes the one before.
  std::unique_ptr<QMenu> menu(source->BuildMenu(17));
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  EXPECT_FALSE(menu->actions()[1]->isEnabled()) << "\"Breakpoint l\xF6schen\" is grayed";
  menu->actions()[0]->trigger();
  EXPECT_EQ(session().BreakpointText(), "16,NEST.DV\r\n17,NEST.DV");
  menu.reset(source->BuildMenu(17));
  EXPECT_FALSE(menu->actions()[0]->isEnabled());
  EXPECT_TRUE(menu->actions()[1]->isEnabled());
  Click(kIdRun);
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(StopLine(), 17) << "the line set in the menu stops";
  menu.reset(source->BuildMenu(17));
  menu->actions()[1]->trigger();
  EXPECT_EQ(session().BreakpointText(), "16,NEST.DV\r\n");
  Click(kIdRun);
  ASSERT_TRUE(WaitEnded());
}

TEST_F(DebugDialogTest, AnErrorWhileTheDialogHandlesANoteReachesTheScript) {
  // A QVTError arrives as itself; any other failure as the integer 1.
  struct Case {
    const char* what;
    std::function<void()> fail;
    const char* shown;
  };
  const Case cases[] = {
      {"QVTError", [] { throw QVTError("Fehler im Debugger"); }, "Fehler im Debugger"},
      {"other", [] { throw std::runtime_error("anderer Fehler"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("NEST.DV", kNested);
    StartDebugger();
    stops_seen_ = 0;
    bool thrown = false;
    // The filter fails only at the first function entry; the flag is set before the throw, since
    // nothing after the throw would run. Later entries pass, so the script can get to its end.
    session().SetNoteFilterForTests([&thrown, &c](int code) {
      if (code == kNoteFunctionEntry && !thrown) {
        thrown = true;
        c.fail();
      }
    });
    RunAsync();
    // The script ends with the error; the debugger stops after it, as after any error.
    ASSERT_TRUE(WaitStopped());
    Click(kIdRun);
    ASSERT_TRUE(WaitEnded());
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(macro_->LastCallFailed());
    // The text thrown in the debugger has to come out in a message box of the script. ScriptIo
    // adds up the boxes of both cases and does not clear them in between.
    EXPECT_NE(io_.boxes().find(c.shown), std::string::npos) << io_.boxes();
    // The filter refers to locals of this round, so the debugger that holds it is closed before
    // they go out of scope.
    StopDebug();
  }
}

TEST_F(DebugDialogTest, Pictures) {
  Load("NEST.DV", kNested);
  StartDebugger();
  session().SetBreakpointText("4,NEST.DV");
  RunAsync();
  ASSERT_TRUE(WaitStopped());
  Watch("A, R");
  // Pictures go to the build folder's screenshots/, not to the scratch folder.
  std::filesystem::current_path(old_folder_);
  QImage picture = qvtwin::testing::SaveScreenshot(dialog(), "debug_dialog");
  EXPECT_TRUE(qvtwin::testing::HasContent(picture));
  // The added function name puts both kinds of breakpoint into the picture, a source line and a
  // function.
  BreakpointDialog breakpoints(session().BreakpointText() + "\r\nMacMain", &dialog());
  breakpoints.show();
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(breakpoints, "breakpoint_dialog")));
  breakpoints.hide();
  // The debugger keeps its status file in the current folder, so the test goes back to the scratch
  // folder before the debugger is closed.
  std::filesystem::current_path(folder_->path());
  session().SetBreakpointText("");
  Click(kIdRun);
  ASSERT_TRUE(WaitEnded());
}

// The debugger's end used to leave the GUI thread's waits without any pump: a script
// window ended after it then waited for its program without serving the event its
// program was sending it, and the program never ended.
TEST_F(DebugDialogTest, StoppingPutsBackTheGuiThreadsWaitPump) {
  int pumped = 0;
  (void)dvrun::SetHostWaitPump([&pumped] { ++pumped; });
  StartDebugger();
  EXPECT_EQ(StopDebug(), 0);
  // The debugger may still be closing when StopDebug returns, so the pump is looked at only after
  // GetDebug gives null.
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([] { return GetDebug() == nullptr; }, std::chrono::milliseconds(5000)));
  // Setting a pump hands back the one before it, which shows what the debugger left behind; it
  // also takes away the test's pump before its counter goes out of scope.
  const std::function<void()> after = dvrun::SetHostWaitPump(nullptr);
  ASSERT_TRUE(after);
  // Calling it once tells the test's own pump from some other one: the counter reaches 1 only if
  // this is that pump.
  after();
  EXPECT_EQ(pumped, 1);
}

}  // namespace
}  // namespace dvdebug
