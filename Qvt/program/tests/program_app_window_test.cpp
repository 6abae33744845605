// A person works with the application window of the demo's customers in the runtime
// program, run in-process under offscreen Qt through QvtMain: the window shows the
// application's function tabs, the menu greys what has nothing to act on, the key editor
// of the customers opens for a caller in a window of its own and goes with "Schließen",
// the window goes with "Schließen", and the program ends on SIGTERM with the script
// debugger open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "Qvt/app/qvt_verw.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/jobs/app_commands.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/standins/qvtapp_standin.h"
#include "debugger/entry_points.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace appwindowtest {

using namespace std::chrono_literals;
using programtest::FindTopLevel;

bool WaitFor(const std::function<bool()>& done) { return qvtwin::WaitOnGuiThread(done, 20s); }

// The command's menu entry as the person sees it when the menu opens.
bool MenuEntryEnabled(CMainFrame& frame, int command) {
  QAction* action = mainframe::FindMenuCommand(*frame.menuBar(), command);
  if (action == nullptr) return false;
  for (QAction* top : frame.menuBar()->actions())
    if (top->menu() != nullptr && top->menu()->actions().contains(action)) emit top->menu()->aboutToShow();
  return action->isEnabled();
}

// The application windows of the area: the key editor's or the others.
AppWindow* FindAppWindow(CMainFrame& frame, bool keyEditor) {
  for (QMdiSubWindow* sub : frame.Area().subWindowList()) {
    auto* window = dynamic_cast<AppWindow*>(sub);
    if (window != nullptr && window->isVisible() && window->GetApp() != nullptr &&
        window->GetApp()->IsKeyEditor() == keyEditor)
      return window;
  }
  return nullptr;
}

void UseTheCustomerWindow(CMainFrame& frame) {
  if (frame.Navi() == nullptr) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  ASSERT_NE(frame.Navi(), nullptr);
  auto& tree = frame.Navi()->Tree();
  QTreeWidgetItem* customers = nullptr;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->text(0) == QStringLiteral("Kunden")) customers = tree.topLevelItem(i);
  ASSERT_NE(customers, nullptr);

  // Nothing open: nothing to print, close or preview, no macro to cancel.
  EXPECT_FALSE(MenuEntryEnabled(frame, kCmdPrint));
  EXPECT_FALSE(MenuEntryEnabled(frame, kCmdClose));
  EXPECT_FALSE(MenuEntryEnabled(frame, kCmdPrintPreview));
  EXPECT_FALSE(MenuEntryEnabled(frame, kCmdCancelMacro));

  frame.runEntry(*tree.EntryToRun(customers));
  AppWindow* window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = FindAppWindow(frame, false)) != nullptr; }));
  QPointer<AppWindow> customerWindow(window);
  auto* verw = dynamic_cast<QVTVerw*>(window->GetApp()->Running());
  ASSERT_NE(verw, nullptr);
  ASSERT_TRUE(WaitFor([&] { return verw->GetAppMode() == verwmode::kKeyEntry && window->GetPendingCount() == 0; }));

  // The function tabs are the application's jobs: the maintenance and the customer list.
  QVTTabWnd* tabs = window->Tabs();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("&0-Verwaltung"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("&5-Kundenliste"));
  EXPECT_EQ(window->TabKind(), 1);

  // The maintenance in key entry may print, preview and close.
  frame.Area().setActiveSubWindow(window);
  EXPECT_TRUE(MenuEntryEnabled(frame, kCmdPrint));
  EXPECT_TRUE(MenuEntryEnabled(frame, kCmdClose));

  // A caller asks for the customers' key editor (2223, then 2224) without waiting for it.
  std::atomic<int> opened{-1};
  std::thread caller([&] { opened = verw->StartKeyEditorFor("KD", false); });
  const bool started = WaitFor([&] { return opened != -1; });  // the caller's calls run here
  caller.join();
  ASSERT_TRUE(started);
  EXPECT_EQ(opened, 1);
  AppWindow* editor = FindAppWindow(frame, true);
  ASSERT_NE(editor, nullptr);
  auto* editorVerw = dynamic_cast<QVTVerw*>(editor->GetApp()->Running());
  ASSERT_NE(editorVerw, nullptr);
  ASSERT_TRUE(WaitFor([&] { return editorVerw->GetAppMode() == verwmode::kKeyEditor; }));
  EXPECT_EQ(editor->GetApp()->GetPageCount(), 1);
  EXPECT_EQ(editor->Tabs()->count(), 0);
  EXPECT_TRUE(programtest::Screenshot(frame, "qvt_key_editor"));
  // "Schließen" closes the key editor, the customers stay.
  frame.Area().setActiveSubWindow(editor);
  ASSERT_TRUE(WaitFor([&] { return frame.ActiveAppWindow() == editor; }));
  frame.ExecuteCommand(kCmdClose);
  ASSERT_TRUE(WaitFor([&] { return FindAppWindow(frame, true) == nullptr; }));
  ASSERT_FALSE(customerWindow.isNull());

  // "Schließen" closes the customers.
  frame.Area().setActiveSubWindow(window);
  ASSERT_TRUE(WaitFor([&] { return frame.ActiveAppWindow() == window; }));
  frame.ExecuteCommand(kCmdClose);
  ASSERT_TRUE(WaitFor([&] { return customerWindow.isNull(); }));
}

class ProgramAppWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    programtest::NoteBuildFolder();
  }
  programtest::DemoInstallation installation_;
};

TEST_F(ProgramAppWindow, TabsGreyingKeyEditorCloseAndSigtermWithTheDebuggerOpen) {
  bool loggedOn = false;
  bool used = false;
  bool terminated = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (!loggedOn) {
      CLogon* logon = FindTopLevel<CLogon>();
      if (logon == nullptr) return;
      loggedOn = true;
      logon->UserEdit().setText(QStringLiteral("demo"));
      logon->PasswordEdit().setText(QStringLiteral("demo"));
      logon->OkButton().click();
      return;
    }
    CMainFrame* frame = FindTopLevel<CMainFrame>();
    if (frame == nullptr || !frame->windowTitle().contains(QStringLiteral("Demo Benutzer"))) return;
    driver.stop();
    used = true;
    UseTheCustomerWindow(*frame);
    // The debugger's window is open when the session ends the program.
    StartDebug(0);
    EXPECT_NE(GetDebug(), nullptr);
    terminated = true;
    ::raise(SIGTERM);
  });
  driver.start(20);
  const std::string option = "/D:" + installation_.Folder();
  const char* argv[] = {"qvt", option.c_str()};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(QvtMain(2, const_cast<char**>(argv)), 0);
  EXPECT_TRUE(loggedOn);
  EXPECT_TRUE(used);
  EXPECT_TRUE(terminated);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
  EXPECT_EQ(GetDebug(), nullptr);
}

}  // namespace appwindowtest
