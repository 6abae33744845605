// An entry of the application list that cannot open, chosen in the runtime program
// (QvtMain under offscreen Qt, logged on as "demo"): an entry "Auswertungen" added to the
// demo's list names an application without a screen mask. The program says why in its
// error window, writes the same to its log, opens no window and goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <string>

#include "Qvt/frames/app_window.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/mask/mask_cache.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "platform/window/text.h"

namespace {

using namespace std::chrono_literals;

class ProgramOpenErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::PrepareProgramTest();
    demo::UseInstallation(installation_.Folder());
    ClearQVTMaskCache();
  }
  programtest::DemoInstallation installation_;
};

TEST_F(ProgramOpenErrors, AnEntryThatCannotOpenSaysWhyAndTheProgramGoesOn) {
  {
    AppRecordLink link;
    CString name = "Auswertungen";
    (void)link.Register(1, "CHEF", "", 1, name, "", "", 0, 0);
  }
  std::string shown;
  std::string log;
  bool windowOpened = true;
  const programtest::ProgramRun run = programtest::RunAsDemo("/D:" + installation_.Folder(), [&](CMainFrame& frame) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      for (QLabel* label : box->findChildren<QLabel*>()) shown += qvtwin::FromQString(label->text());
      box->accept();
    });
    answer.start(20);
    AppRecordList entries;
    ReadAppRecordListByJob(entries, 1, 1);
    ::testing::internal::CaptureStderr();
    for (const AppRecord& entry : entries)
      if (entry.name == "Auswertungen")
        frame.OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
    const bool answered = qvtwin::WaitOnGuiThread([&] { return !shown.empty(); }, 20s);
    QApplication::processEvents();
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(answered);
    windowOpened = programtest::FindSubWindow<AppWindow>(frame) != nullptr;
    frame.close();
  });
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.used);
  EXPECT_NE(shown.find("Fehler beim Laden des Formulars CHEF.ms"), std::string::npos) << shown;
  EXPECT_NE(log.find("Fehler beim Laden des Formulars CHEF.ms"), std::string::npos) << log;
  EXPECT_FALSE(windowOpened);
}

}  // namespace
