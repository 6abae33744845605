// The main frame with the demo's document application open beside the navigation pane,
// as a person sees it, kept as screenshots/main_frame.png; closing the program waits for
// the application's worker and then ends the frame.
#include <gtest/gtest.h>

#include <QMdiArea>

#include "Qvt/frames/app_window.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/mainframe/tests/mainframe_fixture.h"
#include "Qvt/qvt_app.h"
#include "testsupport/windows/window_app_double.h"
#include "Qvtappl/program/main_window.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace {

using namespace std::chrono_literals;

TEST(MainFrameDemo, TheDemoApplicationBesideTheNavigationPaneAndTheClose) {
  qvtwin::testing::EnsureGuiApplication();
  qvtwin::InitGuiThread();
  mainframetest::ProfileFolder profile;
  testsupport::TempDir folder;
  demo::WriteDemoInstallation(folder.path());
  mainframetest::ScriptedSource source;
  mainframetest::FillDemoList(source);
  CQVTApp shell;
  shell.Settings().confirmExit = 0;
  auto frame = std::make_unique<CMainFrame>(shell, source);
  SetQVTMainWnd(frame.get());
  frame->resize(980, 560);
  frame->show();

  auto* app = new ScriptedWindowApp("Belege", ScriptedWindowApp::LoadMask(folder.File("Formular/BK.ms")));
  app->tabJobs = {{.subJob = 1, .name = "Belege"}};
  app->releaseOnClose = true;
  AppWindow* window = frame->OpenApplication(app);
  window->move(10, 10);
  frame->ExecuteCommand(mainframe::kCmdViewNaviRight);
  frame->ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame->Navi(), nullptr);
  frame->Navi()->Tree().topLevelItem(0)->setExpanded(true);
  EXPECT_EQ(frame->Navi()->geometry().right(), frame->Area().rect().right());
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->isVisible(); }, 20s));
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*frame, "main_frame")));

  // The application's window closes through its worker; the frame follows once it has gone.
  frame->close();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return !frame->isVisible(); }, 20s));
  EXPECT_EQ(shell.Windows().Count(), 0) << "only the navigation pane was left";
  SetQVTMainWnd(nullptr);
  frame.reset();
}

}  // namespace
