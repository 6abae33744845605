// The workbench as a user meets it: in-process through its start-up (CDVWApp) on the
// offscreen GUI thread, and as the built dvw. Programs are compiled by the compiler into a
// scratch folder that is the current folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPlainTextEdit>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvw/dvw_app.h"
#include "Dvw/dvw_view.h"
#include "Dvw/main_frame.h"
#include "Dvw/replace_dialog.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtcom/store/qvterror.h"
#include "debugger/debugger.h"
#include "debugger/entry_points.h"
#include "debugger/ui/debug_dialog.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"
#include "script_editor/dv_view.h"
#include "testsupport/box_echo.h"
#include "testsupport/child_process.h"
#include "testsupport/hostile_names.h"
#include "testsupport/pdf_text.h"
#include "testsupport/said_run.h"

namespace {

using std::chrono::milliseconds;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Compiles the source into the file (with line information when debug is set).
void CompileTo(const std::string& path, const std::string& source, bool debug = false) {
  std::FILE* errors = std::tmpfile();
  dvclib::ErrorFile = errors;
  dvclib::Compiler().total_errors = 0;
  dvclib::Compiler().debug_switch = debug ? dvclib::kFlagOn : dvclib::kFlagOff;
  std::vector<std::uint8_t> image;
  const std::string name = std::filesystem::path(path).filename().replace_extension(".DV").string();
  const bool ok = dvclib::CompileSourceText(name, source + "\n", &image);
  dvclib::Compiler().debug_switch = dvclib::kFlagOff;
  dvclib::ErrorFile = nullptr;
  dvclib::Compiler().total_errors = 0;
  std::fclose(errors);
  ASSERT_TRUE(ok) << source;
  WriteBytes(path, std::string(image.begin(), image.end()));
}

constexpr char kEchoArguments[] =
    "VOID MacMain() { STRING K; INT I;\n"
    "  PRINT GETCMDARG(1), \"|\", GETCMDARG(2), \"|\", GETCMDARG(19), \"|\";\n"
    "  WHILE (LEN(K) == 0) { K = INKEY(); SLEEP(5); }\n"
    "  PRINT K;\n"
    "}";

class DvwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    old_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    // The recent-file list goes to a profile of the test's own.
    if (const char* old = std::getenv("XDG_CONFIG_HOME"); old != nullptr) saved_profile_ = old;
    had_profile_ = std::getenv("XDG_CONFIG_HOME") != nullptr;
    ::setenv("XDG_CONFIG_HOME", profile_.path().c_str(), 1);
  }
  void TearDown() override {
    app_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::filesystem::current_path(old_folder_);
    if (had_profile_) {
      ::setenv("XDG_CONFIG_HOME", saved_profile_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }

  CMainFrame& Start(const std::vector<std::string>& words) {
    app_ = std::make_unique<CDVWApp>();
    EXPECT_TRUE(app_->InitInstance(words));
    return app_->MainFrame();
  }
  CDVWView* Console() {
    QMdiSubWindow* active = app_->MainFrame().Area().activeSubWindow();
    if (active == nullptr && !app_->MainFrame().Area().subWindowList().isEmpty()) {
      active = app_->MainFrame().Area().subWindowList().front();
    }
    return active != nullptr ? dynamic_cast<CDVWView*>(active->widget()) : nullptr;
  }
  static bool Within10Seconds(const std::function<bool()>& condition) {
    return qvtwin::WaitOnGuiThread(condition, milliseconds(10000));
  }
  static void Type(QWidget* target, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
  }

  // A program started from the workbench's menu under the debugger, with a breakpoint at
  // MacMain.
  struct DebuggedRun {
    CDVWView* console = nullptr;
    dvdebug::Debugger* debugger = nullptr;
    int stops = 0;
    // Waits for the next stop.
    bool Stopped() {
      const bool now = Within10Seconds(
          [this] { return debugger->session().stop_count() > stops && debugger->session().script_waiting(); });
      stops = debugger->session().stop_count();
      return now;
    }
    bool Step() { return qvtwin::ClickControl(debugger->dialog(), dvdebug::kIdStep) && Stopped(); }
    int Line() const { return debugger->dialog()->current_line(); }
    // Lets the program run to its end. A workbench started with arguments closes the
    // console at the program's end: console is null then.
    bool RunToTheEnd() {
      const QPointer<CDVWView> watched(console);
      const bool ended = qvtwin::ClickControl(debugger->dialog(), dvdebug::kIdRun) &&
                         Within10Seconds([&] { return watched.isNull() || !watched->IsRunning(); });
      console = watched.data();
      return ended;
    }
  };
  // Opens the compiled program, starts the debugger and then the program; null members
  // when a window did not come.
  DebuggedRun RunUnderDebugger(CMainFrame& frame, const std::string& program) {
    DebuggedRun run;
    QMdiSubWindow* child = frame.OpenDocument(program);
    if (child == nullptr) return run;
    frame.OnCommand(kCmdStartDebug);
    auto* debugger = static_cast<dvdebug::Debugger*>(GetDebug());
    if (debugger == nullptr || debugger->dialog() == nullptr) return run;
    run.console = dynamic_cast<CDVWView*>(child->widget());
    run.debugger = debugger;
    debugger->session().SetBreakpointText("MacMain");
    run.stops = debugger->session().stop_count();
    frame.Area().setActiveSubWindow(child);
    frame.OnCommand(kCmdRunMacro);
    return run;
  }

  testsupport::TempDir folder_;
  testsupport::TempDir profile_;
  std::string saved_profile_;
  bool had_profile_ = false;
  std::filesystem::path old_folder_;
  ScriptedMessageBoxes boxes_;
  std::unique_ptr<CDVWApp> app_;
};

TEST_F(DvwTest, WithoutArgumentsNothingOpensAndNothingRuns) {
  CMainFrame& frame = Start({"dvw"});
  EXPECT_TRUE(frame.Area().subWindowList().isEmpty());
  EXPECT_FALSE(app_->StartedWithArguments());
  EXPECT_TRUE(frame.isVisible());
  frame.OnCommand(kCmdHtmlHelp);  // does nothing
  EXPECT_TRUE(frame.Area().subWindowList().isEmpty());
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(DvwTest, ArgumentsRunTheProgramWhichReadsTypedKeysAndTheWorkbenchClosesAtItsEnd) {
  CompileTo(folder_.File("prog.dx"), kEchoArguments);
  std::vector<std::string> words = {"dvw", "prog.dx", "a b", "c"};
  for (int i = 0; i < 22; ++i) words.push_back("w" + std::to_string(i + 3));
  CMainFrame& frame = Start(words);
  ASSERT_TRUE(app_->StartedWithArguments());
  CDVWView* console = Console();
  ASSERT_NE(console, nullptr);
  // The start comes with the event loop, like a posted command.
  ASSERT_TRUE(Within10Seconds([&] { return console->Screen().RowText(0) == "\"a b\"|c|w19|"; }))
      << console->Screen().RowText(0);
  EXPECT_TRUE(console->IsRunning());
  {
    // Pictures are kept in the folder the tests run in.
    std::filesystem::current_path(old_folder_);
    qvtwin::testing::SaveScreenshot(frame, "dvw_console_arguments");
    std::filesystem::current_path(folder_.path());
  }
  Type(console, "x");
  ASSERT_TRUE(Within10Seconds([&] { return !frame.isVisible(); }));
  EXPECT_TRUE(frame.Area().subWindowList().isEmpty());
}

TEST_F(DvwTest, SwitchWordsAreNoArgumentsAndGiveNoRun) {
  CompileTo(folder_.File("prog.dx"), kEchoArguments);
  CMainFrame& frame = Start({"dvw", "/Embedding", "prog.dx"});
  // The program word is an argument, so the run starts; only switches alone give none.
  EXPECT_TRUE(app_->StartedWithArguments());
  Console()->StopProgram();
  app_.reset();
  static_cast<void>(frame);
  CMainFrame& second = Start({"dvw", "/Embedding", "/Automation"});
  EXPECT_FALSE(app_->StartedWithArguments());
  EXPECT_TRUE(second.Area().subWindowList().isEmpty());
}

TEST_F(DvwTest, ADamagedProgramShowsTheLoadErrorAndTheWorkbenchStays) {
  WriteBytes(folder_.File("kaputt.dx"), "DX kaputt");
  CMainFrame& frame = Start({"dvw", "kaputt.dx", "a"});
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].style, kMbOk | kMbIconStop);
  // The loader's own words ("Invalid Macro File") are said in German.
  EXPECT_EQ(boxes_.shown()[0].text.rfind("Die Datei ist kein g\xFCltiges Programm", 0), 0u) << boxes_.shown()[0].text;
  CDVWView* console = Console();
  ASSERT_NE(console, nullptr);
  EXPECT_FALSE(console->CanRun());
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdRunMacro));
  frame.OnCommand(kCmdRunMacro);
  QCoreApplication::processEvents();
  EXPECT_FALSE(console->IsRunning());
  EXPECT_TRUE(frame.isVisible());
  // Storing a program document writes nothing: the file keeps its bytes.
  EXPECT_TRUE(console->Document()->Store(folder_.File("kaputt.dx")));
  EXPECT_EQ(ReadBytes(folder_.File("kaputt.dx")), "DX kaputt");
}

TEST_F(DvwTest, ClosingARunningConsoleEndsTheProgramFirst) {
  CompileTo(folder_.File("ewig.dx"), "VOID MacMain() { STRING K; PRINT \"warte\"; WHILE (1) { K = INKEY(); SLEEP(5); } }");
  CMainFrame& frame = Start({"dvw"});
  QMdiSubWindow* child = frame.OpenDocument(folder_.File("ewig.dx"));
  ASSERT_NE(child, nullptr);
  CDVWView* console = dynamic_cast<CDVWView*>(child->widget());
  ASSERT_TRUE(frame.IsCommandEnabled(kCmdRunMacro));
  frame.OnCommand(kCmdRunMacro);
  ASSERT_TRUE(Within10Seconds([&] { return console->Screen().RowText(0) == "warte"; }));
  dvrun::MacTask* task = console->Document()->Program()->GetTask();
  child->close();
  EXPECT_TRUE(task->done_event.IsSet());  // ended before the window went
  ASSERT_TRUE(Within10Seconds([&] { return frame.Area().subWindowList().isEmpty(); }));
  EXPECT_TRUE(frame.isVisible());  // not started with arguments: the workbench stays
}

class CountingTask : public GuiModalTask {
 public:
  int RunOnGuiThread() override {
    onGui.push_back(qvtwin::IsGuiThread());
    if (fail) throw QVTError("Fehler im Hauptfenster");
    return 42;
  }
  std::vector<bool> onGui;
  bool fail = false;
};

TEST_F(DvwTest, TheMainFrameRunsTasksOnTheGuiThreadAndAnswersCodesWithTheirArgument) {
  CMainFrame& frame = Start({"dvw"});
  CountingTask target;
  std::atomic<bool> done = false;
  std::vector<intptr_t> answers;
  std::string error;
  std::thread script([&] {
    answers.push_back(frame.RunUncounted(target));
    answers.push_back(frame.RunModal(target));
    answers.push_back(frame.Call(9999, &target, nullptr));
    frame.EndFatally();  // left to the fatal exit: the workbench goes on
    target.fail = true;
    try {
      frame.RunModal(target);
    } catch (const QVTError& raised) {
      error = raised.ErrorText().GetData();
    }
    done = true;
  });
  ASSERT_TRUE(Within10Seconds([&] { return done.load(); }));
  script.join();
  EXPECT_EQ(answers, (std::vector<intptr_t>{42, 42, reinterpret_cast<intptr_t>(&target)}));
  EXPECT_EQ(target.onGui, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(error, "Fehler im Hauptfenster");
  EXPECT_TRUE(frame.isVisible());
}

TEST_F(DvwTest, AutomationNamesAProgramAndRunsItWithOrWithoutAConsole) {
  CompileTo(folder_.File("auto.dx"), "VOID MacMain() { PRINT \"automatisch\"; }");
  app_ = std::make_unique<CDVWApp>();
  ASSERT_TRUE(app_->InitInstance({"dvw", "--automation"}));
  CMainFrame& frame = app_->MainFrame();
  EXPECT_FALSE(frame.isVisible());

  CDVWDoc& headless = frame.NewAutomationDocument();
  headless.SetDocName(folder_.File("auto.dx"));
  EXPECT_EQ(headless.DocName(), folder_.File("auto.dx"));
  EXPECT_EQ(headless.Run(), 0);
  ASSERT_NE(headless.Program(), nullptr);
  EXPECT_TRUE(headless.RanHeadless());
  EXPECT_TRUE(frame.Area().subWindowList().isEmpty());
  ASSERT_TRUE(Within10Seconds([&] { return headless.Program()->GetTask()->done_event.IsSet(); }));

  CDVWDoc& shown = frame.NewAutomationDocument();
  shown.CreateView();
  ASSERT_EQ(frame.Area().subWindowList().size(), 1);
  shown.SetDocName(folder_.path() + "/./auto.dx");
  EXPECT_EQ(shown.Run(), 0);
  EXPECT_EQ(shown.Path(), std::filesystem::canonical(folder_.File("auto.dx")).string());
  EXPECT_TRUE(frame.isVisible());
  auto* console = dynamic_cast<CDVWView*>(frame.Area().subWindowList().front()->widget());
  ASSERT_TRUE(Within10Seconds([&] { return console->Screen().RowText(0) == "automatisch"; }));

  CDVWDoc& missing = frame.NewAutomationDocument();
  missing.SetDocName(folder_.File("fehlt.dx"));
  EXPECT_EQ(missing.Run(), 0);
  EXPECT_EQ(missing.Program(), nullptr);
}

// An absolute path is a file, not a switch: the program opens and runs with its arguments.
TEST_F(DvwTest, AnAbsolutePathNamesTheProgram) {
  CompileTo(folder_.File("prog.dx"), kEchoArguments);
  const std::string absolute = std::filesystem::absolute(folder_.File("prog.dx")).string();
  CMainFrame& frame = Start({"dvw", absolute, "a", "/keine/datei"});
  EXPECT_TRUE(app_->StartedWithArguments());
  CDVWView* console = Console();
  ASSERT_NE(console, nullptr);
  ASSERT_TRUE(Within10Seconds([&] { return console->Screen().RowText(0) == "a|||"; })) << console->Screen().RowText(0);
  EXPECT_TRUE(boxes_.shown().empty());
  Type(console, "x");
  ASSERT_TRUE(Within10Seconds([&] { return !frame.isVisible(); }));
}

// The source commands of the menus: search and next hit, save as, and the recent-file
// list that the opened and saved files go to.
TEST_F(DvwTest, TheMenusSearchSaveAsAndRememberTheFiles) {
  WriteBytes(folder_.File("quelle.dv"), "VOID MacMain() { PRINT 1; PRINT 2; }\n");
  CMainFrame& frame = Start({"dvw", "quelle.dv"});
  ASSERT_EQ(frame.Area().subWindowList().size(), 1);
  frame.Area().setActiveSubWindow(frame.Area().subWindowList().front());
  // Every entry of the source menus stands in the menu bar.
  std::set<int> shown;
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() != nullptr)
      for (QAction* entry : top->menu()->actions())
        if (entry->objectName().startsWith("cmd")) shown.insert(entry->objectName().mid(3).toInt());
  for (int id : {kCmdFileNew, kCmdFileOpen, kCmdFileClose, kCmdFileSave, kCmdFileSaveAs, kCmdCompile, kCmdRunMacro,
                 kCmdStartDebug, kCmdStopDebug, kCmdPrintSetup, kCmdRecentFile1, kCmdExit, kCmdEditCut, kCmdEditCopy,
                 kCmdEditPaste, kCmdEditFind, kCmdEditRepeat, kCmdHtmlHelp})
    EXPECT_EQ(shown.count(id), 1u) << "command " << id << " has no entry";

  morvui::CDVView* editor = frame.ActiveEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdEditRepeat));
  morvui::DvSearchSettings settings;
  settings.text = "PRINT";
  ASSERT_TRUE(editor->Search(settings));
  EXPECT_TRUE(frame.IsCommandEnabled(kCmdEditRepeat));
  const int first = editor->textCursor().position();
  frame.OnCommand(kCmdEditRepeat);
  EXPECT_GT(editor->textCursor().position(), first);

  ASSERT_FALSE(frame.Recent().Paths().empty());
  EXPECT_EQ(frame.Recent().Paths().front(), std::filesystem::absolute(folder_.File("quelle.dv")).lexically_normal().string());
}

// A source opened again from the recent-file list is the window already open, with the
// change not yet saved; no second window loads the text on disk beside it.
TEST_F(DvwTest, AFileOpenedAgainFromTheRecentListShowsItsOpenWindow) {
  WriteBytes(folder_.File("dbg.dv"), "VOID MacMain() { }\n");
  WriteBytes(folder_.File("other.dv"), "VOID MacMain() { }\n");
  CMainFrame& frame = Start({"dvw", "dbg.dv"});
  ASSERT_EQ(frame.Area().subWindowList().size(), 1);
  QMdiSubWindow* first = frame.Area().subWindowList().front();
  auto* editor = dynamic_cast<morvui::CDVView*>(first->widget());
  ASSERT_NE(editor, nullptr);
  editor->insertPlainText("// neu\n");
  ASSERT_NE(frame.OpenDocument(folder_.File("other.dv")), nullptr);
  ASSERT_EQ(frame.Recent().Paths().size(), 2u);
  ASSERT_TRUE(frame.IsCommandEnabled(kCmdRecentFile1 + 1));  // "2 .../dbg.dv"
  frame.OnCommand(kCmdRecentFile1 + 1);
  EXPECT_EQ(frame.Area().subWindowList().size(), 2);
  EXPECT_EQ(frame.Area().activeSubWindow(), first);
  EXPECT_TRUE(editor->toPlainText().startsWith("// neu\nVOID MacMain()")) << editor->toPlainText().toStdString();
  EXPECT_TRUE(editor->Document()->IsModified());
}

TEST_F(DvwTest, SourcesAreEditedAndCompiledInTheWorkbench) {
  WriteBytes(folder_.File("quelle.dv"), "// #compile /L:liste /E\nVOID MacMain() { PRINT 1; }\n");
  CMainFrame& frame = Start({"dvw", "quelle.dv"});
  EXPECT_TRUE(app_->StartedWithArguments());  // a source is opened, not run
  ASSERT_EQ(frame.Area().subWindowList().size(), 1);
  frame.Area().setActiveSubWindow(frame.Area().subWindowList().front());
  ASSERT_TRUE(frame.IsCommandEnabled(kCmdCompile));
  frame.OnCommand(kCmdCompile);
  EXPECT_TRUE(std::filesystem::exists(folder_.File("quelle.DX")) || std::filesystem::exists(folder_.File("QUELLE.DX")));
  EXPECT_TRUE(std::filesystem::exists(folder_.File("LISTE.COD")));
  EXPECT_EQ(frame.Area().subWindowList().size(), 1);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(DvwTest, TheDebuggerStopsAtMacMainStepsWatchesAndRunsToTheEnd) {
  const std::string source =
      "VOID MacMain()\n{\n  INT I;\n  I = 5;\n  I = I + 2;\n  PRINT \"Ende \", I;\n}\n";
  WriteBytes(folder_.File("DBG.DV"), source);
  CompileTo(folder_.File("DBG.DX"), source, true);
  CMainFrame& frame = Start({"dvw"});
  DebuggedRun run = RunUnderDebugger(frame, folder_.File("DBG.DX"));
  ASSERT_NE(run.debugger, nullptr);
  ASSERT_NE(run.console, nullptr);
  ASSERT_TRUE(run.Stopped());
  const int first = run.Line();
  ASSERT_TRUE(run.Step());
  ASSERT_TRUE(run.Step());
  EXPECT_GT(run.Line(), first);
  qvtwin::FindControlAs<QLineEdit>(run.debugger->dialog(), dvdebug::kIdWatchNames)->setText("I");
  const std::string watched = qvtwin::FromQString(
      qvtwin::FindControlAs<QPlainTextEdit>(run.debugger->dialog(), dvdebug::kIdWatchValues)->toPlainText());
  EXPECT_EQ(watched, "7\n");
  ASSERT_TRUE(run.RunToTheEnd());
  EXPECT_EQ(run.console->Screen().RowText(0), "Ende 7");
  frame.OnCommand(kCmdStopDebug);
  EXPECT_EQ(GetDebug(), nullptr);
}

// Stopped in a function two calls below MacMain, at its entry or on a line in it, the
// call-stack list names all three, the innermost first; at MacMain's entry, MacMain.
TEST_F(DvwTest, TheDebuggersCallStackListsTheCalledFunctionsInnermostFirst) {
  const std::string source =
      "INT Inner(INT A)\n{\n  INT R;\n  R = A + 1;\n  RETURN R;\n}\n"
      "INT Outer(INT A)\n{\n  INT R;\n  R = Inner(A) * 2;\n  RETURN R;\n}\n"
      "VOID MacMain()\n{\n  INT X;\n  X = Outer(1);\n  PRINT \"Ende \", X;\n}\n";
  WriteBytes(folder_.File("NEST.DV"), source);
  CompileTo(folder_.File("NEST.DX"), source, true);
  CMainFrame& frame = Start({"dvw"});
  DebuggedRun run = RunUnderDebugger(frame, folder_.File("NEST.DX"));
  ASSERT_NE(run.debugger, nullptr);
  ASSERT_TRUE(run.Stopped());
  const auto stack = [&] {
    auto* list = qvtwin::FindControlAs<QComboBox>(run.debugger->dialog(), dvdebug::kIdCallStack);
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.push_back(qvtwin::FromQString(list->itemText(i)));
    return names;
  };
  EXPECT_EQ(stack(), std::vector<std::string>{"MacMain"});
  // Stopped at the entry of the function two calls deep, and then on a line inside it.
  run.debugger->session().SetBreakpointText("Inner");
  ASSERT_TRUE(qvtwin::ClickControl(run.debugger->dialog(), dvdebug::kIdRun));
  ASSERT_TRUE(run.Stopped());
  EXPECT_EQ(stack(), (std::vector<std::string>{"Inner", "Outer", "MacMain"}));
  run.debugger->session().SetBreakpointText("4,NEST.DV");
  ASSERT_TRUE(qvtwin::ClickControl(run.debugger->dialog(), dvdebug::kIdRun));
  ASSERT_TRUE(run.Stopped());
  EXPECT_EQ(run.Line(), 4);
  EXPECT_EQ(stack(), (std::vector<std::string>{"Inner", "Outer", "MacMain"}));
  run.debugger->session().SetBreakpointText("");
  ASSERT_TRUE(run.RunToTheEnd());
  EXPECT_EQ(run.console->Screen().RowText(0), "Ende 4");
  frame.OnCommand(kCmdStopDebug);
}

// Closing the console of a program that stands in the debugger ends the debugger and
// then the program, instead of waiting for ever for a program the debugger holds.
TEST_F(DvwTest, ClosingAConsoleWhoseProgramStandsInTheDebuggerEndsBoth) {
  const std::string source = "VOID MacMain()\n{\n  INT I;\n  I = 5;\n  PRINT \"Ende \", I;\n}\n";
  WriteBytes(folder_.File("HALT.DV"), source);
  CompileTo(folder_.File("HALT.DX"), source, true);
  CMainFrame& frame = Start({"dvw"});
  DebuggedRun run = RunUnderDebugger(frame, folder_.File("HALT.DX"));
  ASSERT_NE(run.debugger, nullptr);
  ASSERT_NE(run.console, nullptr);
  ASSERT_TRUE(run.Stopped());
  dvrun::MacTask* task = run.console->Document()->Program()->GetTask();
  frame.OnCommand(kCmdFileClose);
  EXPECT_TRUE(task->done_event.IsSet());
  EXPECT_EQ(GetDebug(), nullptr);
  ASSERT_TRUE(Within10Seconds([&] { return frame.Area().subWindowList().isEmpty(); }));
}

// A program compiled without /D has no lines to show: the debugger says so instead of
// letting it run through without a word.
TEST_F(DvwTest, TheDebuggerSaysWhenAProgramHasNoDebugInformation) {
  CompileTo(folder_.File("OHNE.DX"), "VOID MacMain() { PRINT \"Ende\"; }");
  CMainFrame& frame = Start({"dvw"});
  DebuggedRun run = RunUnderDebugger(frame, folder_.File("OHNE.DX"));
  ASSERT_NE(run.debugger, nullptr);
  ASSERT_NE(run.console, nullptr);
  ASSERT_TRUE(Within10Seconds([&] { return run.console->Screen().RowText(0) == "Ende"; }));
  EXPECT_EQ(run.debugger->dialog()->ItemText(dvdebug::kIdFileField),
            "Ohne Debug-Informationen compiliert (mit /D compilieren)");
  ASSERT_TRUE(Within10Seconds([&] { return !run.console->IsRunning(); }));
  frame.OnCommand(kCmdStopDebug);

  // Compiled with /D the same program stops at MacMain and shows its source.
  CompileTo(folder_.File("OHNE.DX"), "VOID MacMain() { PRINT \"Ende\"; }", true);
  WriteBytes(folder_.File("OHNE.DV"), "VOID MacMain() { PRINT \"Ende\"; }\n");
  DebuggedRun again = RunUnderDebugger(frame, folder_.File("OHNE.DX"));
  ASSERT_NE(again.debugger, nullptr);
  ASSERT_TRUE(again.Stopped());
  EXPECT_NE(again.debugger->dialog()->ItemText(dvdebug::kIdFileField).find("OHNE"), std::string::npos);
  ASSERT_TRUE(again.RunToTheEnd());
  frame.OnCommand(kCmdStopDebug);
}

// Consoles and sources opened one after the other, and a source's error window, stay
// inside the frame's area.
TEST_F(DvwTest, ConsolesOpenInsideTheFrame) {
  CompileTo(folder_.File("WARTE.DX"), "VOID MacMain() { SLEEP(50); }");
  WriteBytes(folder_.File("FALSCH.DV"), "VOID MacMain() { X = 1; }\n");
  CMainFrame& frame = Start({"dvw"});
  for (int i = 0; i < 4; ++i) {
    QMdiSubWindow* child = frame.OpenDocument(folder_.File(i % 2 == 0 ? "WARTE.DX" : "FALSCH.DV"));
    if (i == 3) {
      frame.Area().setActiveSubWindow(child);
      frame.OnCommand(kCmdCompile);  // its error window opens
      child = frame.Area().subWindowList().back();
    }
    ASSERT_NE(child, nullptr);
    const QRect room = frame.Area().viewport()->rect();
    EXPECT_TRUE(room.contains(child->geometry()))
        << i << ": " << child->geometry().x() << "," << child->geometry().y() << " " << child->width() << "x"
        << child->height() << " in " << room.width() << "x" << room.height();
  }
}

// A source whose first line switches the debug information on, compiled in the workbench:
// the debugger marks the line of the statement it stands at, whatever the line ends are
// and whether the switch line is a directive or a comment.
TEST_F(DvwTest, TheDebuggerShowsTheStatementsLineOfASourceCompiledWithCompileD) {
  const std::vector<std::string> body = {"VOID MacMain()", "{", "  INT I;", "  I = 5;", "  I = I + 2;",
                                         "  PRINT \"Ende \", I;", "}"};
  for (const std::string& first : {std::string("#compile /D"), std::string("// #compile /D")}) {
    for (const std::string& end : {std::string("\n"), std::string("\r\n")}) {
      SCOPED_TRACE(first + (end == "\n" ? " LF" : " CRLF"));
      std::vector<std::string> lines = {first};
      lines.insert(lines.end(), body.begin(), body.end());
      std::string source;
      for (const std::string& line : lines) source += line + end;
      WriteBytes(folder_.File("DBG.DV"), source);
      std::filesystem::remove(folder_.File("DBG.DX"));
      CMainFrame& frame = Start({"dvw", "DBG.DV"});
      ASSERT_EQ(frame.Area().subWindowList().size(), 1);
      frame.Area().setActiveSubWindow(frame.Area().subWindowList().front());
      frame.OnCommand(kCmdCompile);
      ASSERT_TRUE(boxes_.shown().empty());
      DebuggedRun run = RunUnderDebugger(frame, folder_.File("DBG.DX"));
      ASSERT_NE(run.debugger, nullptr);
      ASSERT_NE(run.console, nullptr);
      ASSERT_TRUE(run.Stopped());
      auto* shown = qvtwin::FindControlAs<QPlainTextEdit>(run.debugger->dialog(), dvdebug::kIdSource);
      ASSERT_NE(shown, nullptr);
      std::vector<int> stops;
      for (int step = 0; step < 3; ++step) {
        if (step > 0) {
          ASSERT_TRUE(run.Step());
        }
        stops.push_back(run.Line());
        // The marked text is the statement of the line the dialog names.
        ASSERT_GE(run.Line(), 1);
        ASSERT_LE(run.Line(), static_cast<int>(lines.size()));
        EXPECT_EQ(shown->textCursor().selectedText().toStdString(), lines[static_cast<std::size_t>(run.Line() - 1)]);
      }
      // "I = 5;" stands on line 5, "I = I + 2;" on 6, the PRINT on 7.
      EXPECT_EQ(stops.back(), 7) << stops[0] << " " << stops[1] << " " << stops[2];
      ASSERT_TRUE(run.RunToTheEnd());
      frame.OnCommand(kCmdStopDebug);
      app_.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// Every command of the workbench's menus has its entry in the menu bar, whatever window
// is active.
TEST_F(DvwTest, EveryCommandOfTheWorkbenchHasAMenuEntry) {
  WriteBytes(folder_.File("Q.DV"), "VOID MacMain() { }\n");
  CompileTo(folder_.File("P.DX"), "VOID MacMain() { }");
  CMainFrame& frame = Start({"dvw"});
  const std::vector<int> wanted = {kCmdFileNew,     kCmdFileOpen,  kCmdFileClose,   kCmdFileSave,  kCmdFileSaveAs,
                                   kCmdRunMacro,    kCmdCompile,   kCmdStartDebug,  kCmdStopDebug, kCmdPrintSetup,
                                   kCmdExit,        kCmdEditUndo,  kCmdEditCut,     kCmdEditCopy,  kCmdEditPaste,
                                   kCmdEditFind,    kCmdEditRepeat, kCmdEditReplace, kCmdHtmlHelp, 57664,
                                   kCmdFilePrint,   kCmdFilePrintPreview};
  auto entries = [&] {
    std::set<int> ids;
    for (QAction* top : frame.menuBar()->actions()) {
      if (top->menu() == nullptr) continue;
      for (QAction* action : top->menu()->actions())
        if (action->objectName().startsWith("cmd")) ids.insert(action->objectName().mid(3).toInt());
    }
    return ids;
  };
  for (const std::string& open : {std::string(), folder_.File("Q.DV"), folder_.File("P.DX")}) {
    if (!open.empty()) {
      ASSERT_NE(frame.OpenDocument(open), nullptr);
    }
    const std::set<int> shown = entries();
    for (int id : wanted) EXPECT_EQ(shown.count(id), 1u) << "command " << id << " with " << open;
  }
  // The tool bar's buttons are menu entries, their words without keys; "Symbolleiste" hides it.
  auto* bar = frame.findChild<QToolBar*>(QStringLiteral("toolBar"));
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> buttons;
  for (QAction* action : bar->actions())
    if (!action->isSeparator())
      buttons.push_back(action->objectName().toStdString() + " " + action->iconText().toStdString());
  EXPECT_EQ(buttons, (std::vector<std::string>{"cmd57600 Neu", "cmd57601 Öffnen...", "cmd57603 Speichern",
                                               "cmd57635 Ausschneiden", "cmd57634 Kopieren", "cmd57637 Einfügen",
                                               "cmd57607 Drucken...", "cmd57664 Info"}));
  EXPECT_TRUE(bar->isVisibleTo(&frame));
  frame.findChild<QAction*>(QStringLiteral("cmd59392"))->trigger();
  EXPECT_FALSE(bar->isVisibleTo(&frame));
}

// "Suchen + Ersetzen" from the edit menu: a hit replaced and the next found, the rest
// replaced at once (one undo takes them back), case as asked, a missing text said.
TEST_F(DvwTest, SearchAndReplaceChangesTheActiveSource) {
  WriteBytes(folder_.File("ERSETZ.DV"), "VOID MacMain() { PRINT alt; PRINT Alt; PRINT ALT; PRINT alt; }\n");
  CMainFrame& frame = Start({"dvw", "ERSETZ.DV"});
  ASSERT_EQ(frame.Area().subWindowList().size(), 1);
  frame.Area().setActiveSubWindow(frame.Area().subWindowList().front());
  morvui::CDVView* editor = frame.ActiveEditor();
  ASSERT_NE(editor, nullptr);
  frame.OnCommand(kCmdEditReplace);
  CReplaceDialog* dialog = frame.ReplaceDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  qvtwin::FindControlAs<QLineEdit>(dialog, CReplaceDialog::kIdWhat)->setText("alt");
  qvtwin::FindControlAs<QLineEdit>(dialog, CReplaceDialog::kIdWith)->setText("neu");
  qvtwin::FindControlAs<QCheckBox>(dialog, CReplaceDialog::kIdMatchCase)->setChecked(true);
  ASSERT_TRUE(qvtwin::ClickControl(dialog, CReplaceDialog::kIdFindNext));
  EXPECT_EQ(editor->textCursor().selectedText(), "alt");
  ASSERT_TRUE(qvtwin::ClickControl(dialog, CReplaceDialog::kIdReplace));
  // The next hit with the same case is the last "alt".
  EXPECT_EQ(editor->textCursor().selectionStart(), editor->toPlainText().lastIndexOf("alt"));
  EXPECT_EQ(editor->toPlainText(), "VOID MacMain() { PRINT neu; PRINT Alt; PRINT ALT; PRINT alt; }\n");

  qvtwin::FindControlAs<QCheckBox>(dialog, CReplaceDialog::kIdMatchCase)->setChecked(false);
  ASSERT_TRUE(qvtwin::ClickControl(dialog, CReplaceDialog::kIdReplaceAll));
  EXPECT_EQ(editor->toPlainText(), "VOID MacMain() { PRINT neu; PRINT neu; PRINT neu; PRINT neu; }\n");
  editor->undo();
  EXPECT_EQ(editor->toPlainText(), "VOID MacMain() { PRINT neu; PRINT Alt; PRINT ALT; PRINT alt; }\n");

  qvtwin::FindControlAs<QLineEdit>(dialog, CReplaceDialog::kIdWhat)->setText("fehlt");
  ASSERT_TRUE(qvtwin::ClickControl(dialog, CReplaceDialog::kIdFindNext));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Der Begriff <fehlt> wurde nicht gefunden !");
}

// A changed source asks before its window closes and before the workbench quits:
// "Abbrechen" keeps it, "Nein" drops the change, "Ja" saves it.
TEST_F(DvwTest, AChangedSourceAsksBeforeItsWindowOrTheWorkbenchCloses) {
  WriteBytes(folder_.File("A.DV"), "VOID MacMain() { }\n");
  WriteBytes(folder_.File("B.DV"), "VOID MacMain() { }\n");
  CMainFrame& frame = Start({"dvw"});
  frame.show();
  auto change = [&](const std::string& name) {
    QMdiSubWindow* child = frame.OpenDocument(folder_.File(name));
    EXPECT_NE(child, nullptr);
    auto* editor = child != nullptr ? dynamic_cast<morvui::CDVView*>(child->widget()) : nullptr;
    if (editor != nullptr) editor->insertPlainText("// neu\n");
    return child;
  };
  QMdiSubWindow* a = change("A.DV");
  ASSERT_NE(a, nullptr);
  ScriptedMessageBoxes answers({qvtwin::kIdCancel, kIdNo});
  frame.Area().setActiveSubWindow(a);
  frame.OnCommand(kCmdFileClose);
  EXPECT_TRUE(a->isVisible());
  frame.OnCommand(kCmdFileClose);
  EXPECT_FALSE(a->isVisible());
  ASSERT_EQ(answers.shown().size(), 2u);
  EXPECT_EQ(answers.shown()[0].text, qvtwin::FromQString(QStringLiteral("Änderungen in %1 speichern ?")
                                                            .arg(qvtwin::ToQString(folder_.File("A.DV")))));
  EXPECT_EQ(answers.shown()[0].style & 0x0F, 3);  // "Ja", "Nein", "Abbrechen"
  EXPECT_EQ(ReadBytes(folder_.File("A.DV")), "VOID MacMain() { }\n");

  QMdiSubWindow* b = change("B.DV");
  ASSERT_NE(b, nullptr);
  ScriptedMessageBoxes quit({qvtwin::kIdCancel, kIdYes});
  frame.OnCommand(kCmdExit);
  EXPECT_TRUE(frame.isVisible());
  EXPECT_TRUE(b->isVisible());
  frame.OnCommand(kCmdExit);
  EXPECT_FALSE(frame.isVisible());
  EXPECT_EQ(quit.shown().size(), 2u);
  EXPECT_EQ(ReadBytes(folder_.File("B.DV")), "// neu\nVOID MacMain() { }\n");
}

// "&Drucken..." prints the source's text (here into the PDF file chosen in the print
// dialog), "Seitenansicht" shows its pages; both are there for sources only.
TEST_F(DvwTest, TheSourceMenuPrintsAndPreviewsTheSource) {
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
  WriteBytes(folder_.File("DRUCK.DV"), "VOID MacMain() { PRINT \"Gr\xFC\xDF" "e aus DVW\"; }\n");
  CompileTo(folder_.File("P.DX"), "VOID MacMain() { }");
  CMainFrame& frame = Start({"dvw"});
  ASSERT_NE(frame.OpenDocument(folder_.File("P.DX")), nullptr);
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdFilePrint));
  EXPECT_FALSE(frame.IsCommandEnabled(kCmdFilePrintPreview));
  QMdiSubWindow* source = frame.OpenDocument(folder_.File("DRUCK.DV"));
  ASSERT_NE(source, nullptr);
  frame.Area().setActiveSubWindow(source);
  auto entry = [&](int id) { return frame.findChild<QAction*>(QString("cmd%1").arg(id)); };
  ASSERT_NE(entry(kCmdFilePrint), nullptr);
  ASSERT_TRUE(entry(kCmdFilePrint)->isEnabled());

  const std::string pdf = folder_.File("QUELLE.PDF");
  QString title;
  bool chosen = false;
  qvtwin::AnswerNextModal([&](QDialog& dialog) {
    title = dialog.windowTitle();
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (printers != nullptr && file != nullptr) {
      printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)" comes last
      file->setText(QString::fromStdString(pdf));
      chosen = true;
    }
    dialog.accept();
  });
  entry(kCmdFilePrint)->trigger();
  EXPECT_EQ(title, QStringLiteral("Drucken"));
  ASSERT_TRUE(chosen) << "the print dialog offers no PDF file";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_NE(testsupport::PdfText(pdf).find("PRINT \"Grüße aus DVW\""), std::string::npos) << testsupport::PdfText(pdf);

  int pages = 0;
  qvtwin::AnswerNextModal([&](QDialog& dialog) {
    title = dialog.windowTitle();
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) pages = view->pageCount();
    dialog.reject();
  });
  entry(kCmdFilePrintPreview)->trigger();
  EXPECT_EQ(title, QStringLiteral("Seitenansicht"));
  EXPECT_EQ(pages, 1);
}

// The built program, as a user starts it, with a profile of its own (so no test writes
// into the user's recent-file list) and a session bus that is not there.
class DvwProgramTest : public ::testing::Test {
 protected:
  std::optional<platform::ChildProcess> Run(const std::vector<std::string>& arguments, bool capture = false) {
    std::vector<std::string> argv = {platform::ProgramFolder() + "/dvw"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::ProcessOptions options;
    options.working_folder = folder_.path();
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                           {"XDG_CONFIG_HOME", profile_.path()},
                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_.File("kein-bus")}};
    options.pipe_output = capture;
    options.error_to_output = capture;
    return platform::ChildProcess::Start(argv, options);
  }
  testsupport::TempDir folder_;
  testsupport::TempDir profile_;
};

TEST_F(DvwProgramTest, AProgramWithArgumentsRunsAndTheWorkbenchExitsAtItsEnd) {
  // The program ends only when it got the quoted word with its quotes (five characters)
  // and c.
  CompileTo(folder_.File("prog.dx"),
            "VOID MacMain() { WHILE (LEN(GETCMDARG(1)) != 5 || GETCMDARG(2) != \"c\") SLEEP(50); }");
  // Without a session bus the workbench says so once and goes on.
  auto dvw = Run({"prog.dx", "a b", "c"}, true);
  ASSERT_TRUE(dvw);
  std::vector<std::string> said;
  for (std::string line; dvw->ReadOutputLine(&line);) said.push_back(line);
  ASSERT_EQ(dvw->Wait(std::chrono::seconds(60)), platform::WaitResult::kSignalled);
  EXPECT_EQ(dvw->ExitCode(), 0);
  ASSERT_EQ(std::count_if(said.begin(), said.end(),
                          [](const std::string& line) { return line.find("Sitzungsbus nicht erreichbar") != std::string::npos; }),
            1);
  // The program it ran is in the private profile's recent-file list.
  EXPECT_NE(testsupport::ReadWholeFile(profile_.File("qvt/Q.V.T.-Software.ini")).find("prog.dx"), std::string::npos);

  auto help = Run({"--help"});
  ASSERT_TRUE(help);
  ASSERT_EQ(help->Wait(std::chrono::seconds(60)), platform::WaitResult::kSignalled);
  EXPECT_EQ(help->ExitCode(), 0);
}

// Whether the program's main thread holds SIGTERM back for its own signal thread: sent
// from then on, the signal waits for that thread instead of killing the program.
bool HoldsSigtermBack(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
    return (blocked & (1ull << (SIGTERM - 1))) != 0;
  }
  return false;
}

// A damaged program makes the start show its error box; SIGTERM while it shows (the
// stop is served by the first event loop, the box's) ends the workbench.
TEST_F(DvwProgramTest, SigtermEndsTheWorkbenchWhileItsStartUpErrorBoxShows) {
  WriteBytes(folder_.File("kaputt.dx"), "DX kaputt");
  auto dvw = Run({"kaputt.dx", "a"});
  ASSERT_TRUE(dvw);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!HoldsSigtermBack(dvw->Id()) && std::chrono::steady_clock::now() < deadline)
    ASSERT_EQ(dvw->Wait(milliseconds(20)), platform::WaitResult::kTimedOut) << "ended before the signal";
  ASSERT_TRUE(HoldsSigtermBack(dvw->Id()));
  ASSERT_EQ(::kill(dvw->Id(), SIGTERM), 0);
  ASSERT_EQ(dvw->Wait(std::chrono::seconds(60)), platform::WaitResult::kSignalled);
  EXPECT_EQ(dvw->ExitCode(), 0);
}

// A program or a source named to the workbench that is a fifo, /dev/zero or a file of
// 300 MB: a box names the file and says what it is, nothing waits or fills the memory,
// and one SIGTERM ends the workbench.
TEST(DvwNamedFiles, AFifoADeviceOrAHugeFileIsRefusedInABoxNamingIt) {
  for (const char* file : {"prog.dx", "quelle.dv"}) {
    for (const testsupport::UnreadableName& name : testsupport::UnreadableNames()) {
      SCOPED_TRACE(std::string(file) + ": " + name.what);
      testsupport::TempDir folder;
      testsupport::TempDir profile;
      name.plant(folder.File(file));
      platform::ProcessOptions options;
      options.working_folder = folder.path();
      options.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                             {"XDG_CONFIG_HOME", profile.path()},
                             {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.File("kein-bus")},
                             testsupport::BoxEchoPreload()};
      testsupport::FifoReleaseGuard guard(folder.File(file));
      const testsupport::SaidRun run =
          testsupport::RunUntilSaid({platform::ProgramFolder() + "/dvw", file}, options, name.reason,
                                    testsupport::AfterSaying::kWaitsForSigterm);
      EXPECT_FALSE(guard.Stop()) << "waited at the fifo";
      EXPECT_TRUE(run.said) << run.output;
      EXPECT_LT(run.peak_memory, testsupport::kRefusalMemoryBound);
      EXPECT_NE(run.output.find(std::string(testsupport::kBoxEchoPrefix)), std::string::npos) << run.output;
      EXPECT_NE(run.output.find(file), std::string::npos) << run.output;
      EXPECT_TRUE(run.ended) << "one SIGTERM ends it";
    }
  }
}

}  // namespace
