// The demo application opened in a window of the frame reaches the job dispatch through
// the program's shell services: its maintenance, other and script jobs, also when a
// worker asks, and its closing window leaves the shell's list.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <chrono>
#include <cstring>
#include <thread>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/frames/app_window.h"
#include "testsupport/windows/test_host_frame.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/jobs/job_app_shell.h"
#include "Qvt/jobs/tests/job_fixture.h"
#include "testsupport/windows/window_app_double.h"
#include "Qvtappl/program/program_globals.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace jobtest {
namespace {

using Calls = std::vector<std::string>;

class JobAppShellTest : public ::testing::Test {
 protected:
  JobAppShellTest() {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    demo::WriteDemoInstallation(folder_.path());
    std::memcpy(savedLevels_, g_levelgroup, sizeof savedLevels_);
    std::strcpy(g_levelgroup, "9999999999");
    frame_ = std::make_unique<TestHostFrame>(shell_);
    frame_->resize(800, 500);
    frame_->show();
    jobs_ = std::make_unique<JobDispatcher>(shell_, host_, printers_, printUi_);
    appShell_ = std::make_unique<JobAppShell>(shell_, *jobs_, host_);
  }
  ~JobAppShellTest() override {
    frame_->Area().closeAllSubWindows();
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return frame_->Area().subWindowList().isEmpty(); },
                                        std::chrono::milliseconds(10000)));
    appShell_.reset();
    jobs_.reset();
    frame_.reset();
    std::memcpy(g_levelgroup, savedLevels_, sizeof savedLevels_);
  }
  // The demo's document application in a window; its running application.
  QVTApp* OpenDemo() {
    const AppRecord entry{.job = 1, .appName = "BK", .subJob = 7, .name = "Belege", .group = "0",
                          .fileName = "BK.DB"};
    AppWindow* window = OpenAppWindow([this](WindowApp* app) { return frame_->OpenApplication(app); }, entry);
    if (window == nullptr || window->GetApp() == nullptr) return nullptr;
    window_ = window;
    return window->GetApp()->Running();
  }
  static AppRecord Job(int job, int subJob, const char* name, int key, const char* program = "") {
    return AppRecord{.job = job, .appName = "BK", .subJob = subJob, .program = program, .name = name,
                     .form = "A1", .group = "0", .fileName = "BK.DB", .shortcutId = key};
  }

  testsupport::TempDir folder_;
  char savedLevels_[sizeof g_levelgroup] = {};
  CQVTApp shell_;
  std::unique_ptr<TestHostFrame> frame_;
  RecordingHost host_;
  FakePrinterPort printers_;
  FakePrintUi printUi_;
  std::unique_ptr<JobDispatcher> jobs_;
  std::unique_ptr<JobAppShell> appShell_;
  AppWindow* window_ = nullptr;
};

TEST_F(JobAppShellTest, TheApplicationsJobsReachTheDispatch) {
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(GetRunningAppShell(), appShell_.get());
  QVTApp* app = OpenDemo();
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(app->MenuJobs().Add(Job(2, 19, "Pflege", 901)));
  ASSERT_TRUE(app->MenuJobs().Add(Job(2, 7, "Liste", 902)));
  ASSERT_TRUE(app->MenuJobs().Add(Job(3, 5, "Skript", 903, "Demo")));

  struct Case {
    int key;
    Calls calls;
  };
  const Case cases[] = {
      {901, {"presets Pflege | BK"}},  // the preset entry of the main mask's application
      {902, {"report Liste"}},        // any other job as the chooser runs it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    host_.calls.clear();
    app->MenuJobs().ExecuteMenuJob(kMenuGroupShortcut, c.key);
    EXPECT_EQ(host_.calls, c.calls);
  }
  host_.calls.clear();
  app->MenuJobs().StartMacroJob(*app->MenuJobs().FindByKey(903), nullptr);
  EXPECT_EQ(host_.calls, (Calls{"app script Demo | Demo A1"}));

  // A worker's request waits for the GUI thread instead of running the dispatch itself.
  host_.calls.clear();
  std::thread worker([app] { app->MenuJobs().ExecuteMenuJob(kMenuGroupShortcut, 902); });
  worker.join();
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return !host_.calls.empty(); }, std::chrono::milliseconds(10000)));
  EXPECT_EQ(host_.calls, (Calls{"report Liste"}));
  EXPECT_TRUE(boxes.shown().empty());
}

// No window-list owner is set here: only the application's own closing takes the window
// out of the shell's list.
TEST_F(JobAppShellTest, AClosingApplicationLeavesTheWindowList) {
  ASSERT_NE(OpenDemo(), nullptr);
  const ShellWindow* listed = window_;
  shell_.AddWindow(window_);
  ASSERT_TRUE(shell_.Windows().Contains(listed));
  frame_->Area().closeAllSubWindows();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return frame_->Area().subWindowList().isEmpty(); },
                                      std::chrono::milliseconds(10000)));
  EXPECT_FALSE(shell_.Windows().Contains(listed));
}

}  // namespace
}  // namespace jobtest
