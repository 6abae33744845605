// Jobs of the runtime program that open windows, in-process under offscreen Qt on the demo
// installation with "demo" handed over: the chooser as a modal task of the main window,
// script jobs in script windows of the program's running-scripts list (also under the
// debugger that jobs 13 and 14 start and stop), a document-function job that opens its
// application in the function and whose script closes it at its end, a function without
// parameters, a script's chain to another application with its key text and selection,
// an application's worker reaching the GUI thread (its modal tasks, its redraws), and the preset entry of
// the active application window's mask.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/console/macro_wnd.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/jobs/running_scripts.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/program/main_window.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtdb/tables/selection.h"
#include "debugger/entry_points.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace {

using namespace std::chrono_literals;

template <typename T>
std::vector<T*> SubWindows(CMainFrame& frame) {
  std::vector<T*> found;
  for (QMdiSubWindow* window : frame.Area().subWindowList())
    if (auto* typed = dynamic_cast<T*>(window)) found.push_back(typed);
  return found;
}

bool Waits(const std::function<bool()>& condition) { return qvtwin::WaitOnGuiThread(condition, 20s); }

// The console waits for a key once it shows this.
bool AsksForAKey(MacroWnd* console) {
  return console != nullptr && console->Screen().RowText(2).find("Weiter mit einer Taste") != std::string::npos;
}

CString SystemFieldText(QVTApp& app, const char* symbol) {
  for (std::int32_t i = 1; i <= AppJobFields::kSystemFieldCount; ++i) {
    DField* field = app.JobFields().SystemField(i);
    if (field == nullptr || std::strcmp(field->Symbol().GetData(), symbol) != 0) continue;
    CString text = field->GetData() != nullptr ? field->GetData() : "";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  return "(none)";
}

class ProgramJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    installation_.WriteHandOver("demo");  // levels 9 in every group
    std::filesystem::current_path(installation_.Folder());
    ASSERT_TRUE(program_.InitInstance("qvt"));
    frame_ = program_.Frame();
  }
  void TearDown() override {
    StopDebug();
    frame_->close();
    EXPECT_TRUE(Waits([&] { return !frame_->isVisible(); }));
    program_.ExitInstance();
  }

  std::vector<MacroWnd*> Consoles() { return SubWindows<MacroWnd>(*frame_); }
  std::vector<AppWindow*> AppWindows() { return SubWindows<AppWindow>(*frame_); }
  // Answers the key every console waits for, and waits until their windows are gone.
  bool EndScripts() {
    for (MacroWnd* console : Consoles()) console->AddInput(' ');
    return Waits([&] { return Consoles().empty() && program_.Scripts().Empty(); });
  }
  static AppRecord Job(int job, int subJob, const char* program, const char* form, const char* name) {
    return AppRecord{.job = job, .appName = "BK", .subJob = subJob, .program = program, .name = name,
                     .form = form, .group = "0", .fileName = "BK.DB"};
  }

  programtest::DemoInstallation installation_;
  QvtProgram program_;
  CMainFrame* frame_ = nullptr;
};

TEST_F(ProgramJobsTest, ScriptJobsRunInScriptWindowsOfTheListAlsoUnderTheDebugger) {
  ScriptedMessageBoxes boxes;
  AppRecord script = Job(4, kSubJobScript, "DEMO.DX", "Belege", "Demo");
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&script));
  ASSERT_TRUE(Waits([&] { return Consoles().size() == 1 && AsksForAKey(Consoles()[0]); }));
  EXPECT_NE(Consoles()[0]->Screen().RowText(1).find("Argument: Belege"), std::string::npos);
  ASSERT_EQ(program_.Scripts().Files().size(), 1u);
  EXPECT_TRUE(program_.Scripts().Files()[0].ends_with("DEMO.DX")) << program_.Scripts().Files()[0];

  // The debugger starts; a command-line script then runs under it beside the first one.
  AppRecord start = Job(4, kSubJobStartDebug, "", "", "Debugger");
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&start));
  ASSERT_NE(GetDebug(), nullptr);
  AppRecord commandLine = Job(4, kSubJobCommandLine, "demo.dx", "Zwei", "Befehl");
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&commandLine));
  ASSERT_TRUE(Waits([&] {
    return Consoles().size() == 2 && AsksForAKey(Consoles()[0]) && AsksForAKey(Consoles()[1]);
  }));
  EXPECT_EQ(program_.Scripts().Files().size(), 2u);

  ASSERT_TRUE(EndScripts());
  AppRecord stop = Job(4, kSubJobStopDebug, "", "", "Debugger");
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&stop));
  EXPECT_EQ(GetDebug(), nullptr);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ProgramJobsTest, ADocumentFunctionJobOpensItsApplicationInTheFunctionAndItsScriptClosesIt) {
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(program_.Jobs().RunJob(Job(4, 251, "DEMO.DX", "Belege", "Rechnung")), 1);
  ASSERT_TRUE(Waits([&] { return AppWindows().size() == 1 && Consoles().size() == 1 && AsksForAKey(Consoles()[0]); }));
  QVTApp* app = RunningAppOf(AppWindows()[0]);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->State().Function(), 1);
  EXPECT_EQ(SystemFieldText(*app, "__job"), "1");
  EXPECT_EQ(program_.Scripts().Files().size(), 1u);
  EXPECT_NE(Consoles()[0]->Screen().RowText(1).find("Argument: Belege"), std::string::npos);

  // The script's end closes its window, and the application's window with it.
  ASSERT_TRUE(EndScripts());
  EXPECT_TRUE(Waits([&] { return AppWindows().empty(); }));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ProgramJobsTest, AFunctionWithoutParametersBeepsIsShownAndOpensNothing) {
  ScriptedMessageBoxes boxes;
  int beeps = 0;
  const auto previous = qvtwin::SetBeepHook([&beeps] { ++beeps; });
  EXPECT_EQ(program_.Jobs().RunJob(Job(4, 252, "DEMO.DX", "Belege", "Gutschrift")), 1);
  qvtwin::SetBeepHook(previous);
  EXPECT_EQ(beeps, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].style, kMbOk | kMbIconExclamation);
  EXPECT_NE(boxes.shown()[0].text.find("Belegfunktion 2"), std::string::npos) << boxes.shown()[0].text;
  EXPECT_TRUE(Waits([&] { return AppWindows().empty(); }));
  EXPECT_TRUE(Consoles().empty());
  EXPECT_TRUE(program_.Scripts().Empty());
}

TEST_F(ProgramJobsTest, AScriptsChainOpensTheEntrysApplicationWithItsKeyTextAndTheSelection) {
  ScriptedMessageBoxes boxes;
  {
    AppRecordLink link;
    ASSERT_TRUE(link.IsValid());
    CString name = "Rechnung", form = "Kette", comment = "Kette zur Rechnung";
    (void)link.Register(4, "BK", "DEMO.DX", 251, name, form, comment, 0, 0);  // false: a new entry
  }
  AppRecord belege = Job(1, 1, "", "", "Belege");
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&belege));
  ASSERT_TRUE(Waits([&] { return AppWindows().size() == 1; }));
  QVTApp* caller = RunningAppOf(AppWindows()[0]);
  ASSERT_NE(caller, nullptr);
  auto selection = std::make_unique<CQVTMemFile>();
  {
    QVTSingleSelectionList list;
    persistent_CQVTMemFile store(*selection);
    list.serialize(store, persistent::storing);
  }
  caller->Selection().Set(std::move(selection));

  // The chain comes from the script's thread, as a script's DVAppChain does.
  int answer = 0;
  std::thread script(
      [&] { answer = caller->ChainApplication(4, 251, SString("BK"), SString("DEMO.DX"), SString("K-4711")); });
  ASSERT_TRUE(Waits([&] { return AppWindows().size() == 2 && Consoles().size() == 1 && AsksForAKey(Consoles()[0]); }));
  script.join();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(caller->Selection().Data(), nullptr) << "the selection went with the chain";
  QVTApp* chained = nullptr;
  for (AppWindow* window : AppWindows())
    if (RunningAppOf(window) != caller) chained = RunningAppOf(window);
  ASSERT_NE(chained, nullptr);
  ASSERT_NE(chained->ScreenMask().Document(), nullptr);
  EXPECT_EQ(chained->ScreenMask().Document()->GV_TempString(), "K-4711");
  EXPECT_NE(chained->Selection().Data(), nullptr);
  EXPECT_EQ(chained->State().Function(), 1);
  EXPECT_EQ(caller->ChainApplication(4, 253, SString("BK"), SString("DEMO.DX"), SString("")), -1);

  ASSERT_TRUE(EndScripts());
  EXPECT_TRUE(Waits([&] { return AppWindows().size() == 1; })) << "the chained application closed with its script";
  EXPECT_TRUE(boxes.shown().empty());
}

// Notes whether it ran on the GUI thread.
class ThreadProbe final : public GuiModalTask {
 public:
  int RunOnGuiThread() override {
    onGuiThread = qvtwin::IsGuiThread();
    return 17;
  }
  std::atomic<bool> onGuiThread{false};
};

// Counts the paints a widget gets.
class PaintCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

TEST_F(ProgramJobsTest, AnApplicationsWorkerReachesTheGuiThroughTheMainWindow) {
  AppRecord belege = Job(1, 1, "", "", "Belege");
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&belege));
  ASSERT_TRUE(Waits([&] { return AppWindows().size() == 1 && AppWindows()[0]->isVisible(); }));
  AppWindow* window = AppWindows()[0];
  QVTApp* app = RunningAppOf(window);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->Links().MainFrame(), static_cast<CallMeBack*>(frame_));

  // A modal task through the application's main frame runs on the GUI thread, and its
  // answer comes back.
  auto* runner = dynamic_cast<GuiTaskRunner*>(app->Links().MainFrame());
  ASSERT_NE(runner, nullptr);
  ThreadProbe probe;
  int answer = 0;
  std::thread worker([&] { answer = runner->RunModal(probe); });
  EXPECT_TRUE(Waits([&] { return probe.onGuiThread.load(); }));
  worker.join();
  EXPECT_EQ(answer, 17);

  // A worker's invalidation repaints the window's mask area.
  PaintCounter counter;
  window->ClientArea()->installEventFilter(&counter);
  const int before = counter.paints;
  const CRect part{0, 0, 1000, -500};
  std::atomic<bool> asked{false};
  std::thread painter([&] {
    app->Links().InvalidateRect(window, &part, true);
    asked = true;
  });
  EXPECT_TRUE(Waits([&] { return asked.load() && counter.paints > before; }));
  painter.join();
  window->ClientArea()->removeEventFilter(&counter);
}

TEST_F(ProgramJobsTest, TheChooserRunsAsTheMainWindowsModalCallBack) {
  int modal = -1;
  QTimer::singleShot(0, frame_, [&] {
    QDialog* chooser = nullptr;
    ASSERT_TRUE(Waits([&] { return (chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr; }));
    modal = frame_->ModalCallBacks();  // a close of the program waits for it
    chooser->reject();
  });
  EXPECT_TRUE(program_.Jobs().OnCommand(kCmdOpenApplication));
  EXPECT_EQ(modal, 1);
  EXPECT_EQ(frame_->ModalCallBacks(), 0);
  EXPECT_TRUE(AppWindows().empty());
}

TEST_F(ProgramJobsTest, PresetsOpenForTheMaskOfTheActiveApplicationWindow) {
  ScriptedMessageBoxes boxes;
  AppRecord presets{.job = 5, .subJob = kSubJobPresets, .name = "Vorgaben", .group = "0"};
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&presets));
  EXPECT_TRUE(AppWindows().empty()) << "no application window: no presets";

  AppRecord belege = Job(1, 1, "", "", "Belege");
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&belege));
  ASSERT_TRUE(Waits([&] { return AppWindows().size() == 1; }));
  frame_->Area().setActiveSubWindow(AppWindows()[0]);
  EXPECT_TRUE(program_.Jobs().ExecuteJob(&presets));
  ASSERT_TRUE(Waits([&] { return AppWindows().size() == 2; }));
  QVTVerw* entry = nullptr;
  for (AppWindow* window : AppWindows()) {
    auto* verw = dynamic_cast<QVTVerw*>(RunningAppOf(window));
    if (verw != nullptr && verw->State().Mode() == verwmode::kPresets) entry = verw;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Files().SetName(), RunningAppOf(AppWindows()[0])->Files().SetName());
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
