// A job-1 entry opened through the dispatch and the window program's job host as a
// running application of the demo installation, in an application window of the frame;
// entries of no group or an unknown application open nothing.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <chrono>
#include <cstring>

#include "Qvt/frames/app_window.h"
#include "testsupport/windows/test_host_frame.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/jobs/tests/job_fixture.h"
#include "Qvt/jobs/window_job_host.h"
#include "testsupport/windows/window_app_double.h"
#include "Qvtappl/program/program_globals.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace jobtest {
namespace {

// Runs the dispatcher with the real window job host and a real frame; only the printers and the
// print windows are fakes.
class AppOpeningTest : public ::testing::Test {
 protected:
  AppOpeningTest() {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    demo::WriteDemoInstallation(folder_.path());
    // The level text is a global of the whole process, so it is saved in full here and put back by
    // the destructor; otherwise later tests would run with these rights.
    std::memcpy(savedLevels_, g_levelgroup, sizeof savedLevels_);
    // One digit per group: level 9 in groups 0 to 9. A group from 10 on has no digit and stays
    // refused.
    std::strcpy(g_levelgroup, "9999999999");
    host_ = std::make_unique<TestHostFrame>(shell_);
    host_->resize(800, 500);
    host_->show();
    jobHost_ = std::make_unique<WindowJobHost>(shell_, host_.get());
    // The host leaves the opening of maintenance entries to this hook. It places the new
    // application in the test frame and reports success only when a window came out of it.
    jobHost_->openMaintenance = [this](const AppRecord& entry) { return OpenAppWindow([this](WindowApp* app) { return host_->OpenApplication(app); }, entry) != nullptr; };
    jobs_ = std::make_unique<JobDispatcher>(shell_, *jobHost_, printers_, printUi_);
  }
  ~AppOpeningTest() override {
    // The windows must be gone before the objects below them are destroyed, and closing finishes
    // only as the GUI thread handles events, hence the wait.
    host_->Area().closeAllSubWindows();
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return host_->Area().subWindowList().isEmpty(); },
                                        std::chrono::milliseconds(10000)));
    // Torn down against the order of building: the dispatcher uses the job host, and the job host
    // uses the frame.
    jobs_.reset();
    jobHost_.reset();
    host_.reset();
    std::memcpy(g_levelgroup, savedLevels_, sizeof savedLevels_);
  }
  static AppRecord Belege(const char* group = "0") {
    return AppRecord{.job = 1, .appName = "BK", .subJob = 7, .name = "Belege", .group = group,
                     .fileName = "BK.DB"};
  }

  testsupport::TempDir folder_;
  char savedLevels_[sizeof g_levelgroup] = {};
  CQVTApp shell_;
  std::unique_ptr<TestHostFrame> host_;
  std::unique_ptr<WindowJobHost> jobHost_;
  FakePrinterPort printers_;
  FakePrintUi printUi_;
  std::unique_ptr<JobDispatcher> jobs_;
};

TEST_F(AppOpeningTest, AJobOneEntryOpensTheRunningApplicationInAWindow) {
  ScriptedMessageBoxes boxes;
  shelltest::RecordedErrors errors;
  // Group 12 lies beyond the ten digits of the level text. The answer is still true, because a
  // refused entry counts as handled. The cast makes the temporary addressable; it lives until the
  // call has returned.
  EXPECT_TRUE(jobs_->ExecuteJob(&static_cast<const AppRecord&>(Belege("12"))));  // no level: refused
  AppRecord unknown = Belege();
  unknown.appName = "XX";
  unknown.fileName = "XX.DB";
  // Called directly and not through the dispatcher, so the null result itself can be checked.
  EXPECT_EQ(CreateAndOpenApp(unknown), nullptr);
  EXPECT_TRUE(host_->Area().subWindowList().isEmpty());
  // The refusal, then why the unknown application did not open (once dropped unseen).
  ASSERT_EQ(errors.texts.size(), 2U);
  EXPECT_NE(errors.texts[1].find("XX"), std::string::npos) << errors.texts[1];
  EXPECT_TRUE(boxes.shown().empty());

  // The same entry in its default group 0, where the user has level 9, now opens exactly one
  // window with a running application and at least one page.
  const AppRecord entry = Belege();
  EXPECT_TRUE(jobs_->ExecuteJob(&entry));
  ASSERT_EQ(host_->Area().subWindowList().size(), 1);
  AppWindow* window = host_->ActiveAppWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetApp(), nullptr);
  EXPECT_NE(window->GetApp()->Running(), nullptr);
  EXPECT_GE(window->GetApp()->GetPageCount(), 1);
}

}  // namespace
}  // namespace jobtest
