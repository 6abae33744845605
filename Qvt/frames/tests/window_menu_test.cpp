// The application object's window list in the test host frame: the real "&Fenster" menu
// follows the open windows, its commands raise them, and "Alle schließen" closes every
// application that agrees, after its worker, or warns when one refuses.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <chrono>

#include "Qvt/auto_destruct.h"
#include "Qvt/app/field_codes.h"
#include "Qvt/frames/tests/host_fixture.h"
#include "testsupport/scripted_message_boxes.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace framestest {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> MenuTexts(QMenu& menu) {
  std::vector<std::string> texts;
  for (QAction* action : menu.actions())
    texts.push_back(action->isSeparator() ? "-" : qvtwin::FromQString(action->text()));
  return texts;
}

using WindowMenuTest = HostFixture;

TEST_F(WindowMenuTest, TheWindowMenuListsTheVisibleWindowsMostRecentFirst) {
  QMenu& menu = *host->WindowMenu();
  EXPECT_EQ(MenuTexts(menu), (std::vector<std::string>{"Alle &schlie\xDF" "en", "-"}));
  EXPECT_FALSE(menu.actions()[0]->isEnabled());

  AppWindow* kunden = Open(NewApp("Kunden", MaskOfPages(1)));
  AppWindow* artikel = Open(NewApp("Artikel", MaskOfPages(1)));
  Open(NewApp("Lager", MaskOfPages(1)))->hide();
  host->Area().setActiveSubWindow(artikel);  // activation rebuilds the menu
  EXPECT_EQ(MenuTexts(menu),
            (std::vector<std::string>{"Alle &schlie\xDF" "en", "-", "&1 Artikel", "&2 Kunden"}));
  EXPECT_TRUE(menu.actions()[0]->isEnabled());
  EXPECT_EQ(qvtwin::CommandId(menu.actions()[3]), 1002);

  EXPECT_FALSE(host->ExecuteCommand(1003));  // no third visible window: nothing
  EXPECT_EQ(host->Area().activeSubWindow(), artikel);
  host->FindCommand(1002)->trigger();
  EXPECT_EQ(host->Area().activeSubWindow(), kunden);
  EXPECT_EQ(MenuTexts(menu)[2], "&1 Kunden");
}

TEST_F(WindowMenuTest, CloseAllClosesTheApplicationsAfterTheirWorkers) {
  for (const char* title : {"Kunden", "Artikel"}) {
    auto* app = new ScriptedWindowApp(title, MaskOfPages(2));
    app->releaseOnClose = true;
    host->OpenApplication(app);
  }
  ASSERT_EQ(shell.Windows().Count(), 2);
  host->FindCommand(kCmdCloseAllWindows)->trigger();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([] { return ObjectRegistry::Instance().Count() == 0; }, 10s));
  // A closed window leaves the area first and the window list when it is destroyed.
  EXPECT_TRUE(qvtwin::WaitOnGuiThread(
      [&] { return host->Area().subWindowList().isEmpty() && shell.Windows().Count() == 0; }, 10s));
  EXPECT_EQ(MenuTexts(*host->WindowMenu()).size(), 2u);
  EXPECT_EQ(shell.CloseAllWindows(), kCloseAllGone);
}

TEST_F(WindowMenuTest, ARefusingApplicationKeepsItsWindowAndWarns) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(1));
  AppWindow* window = Open(app);
  app->canClose = 0;
  ScriptedMessageBoxes boxes({kIdOk});
  EXPECT_EQ(shell.CloseAllWindows(), kCloseRefused);
  EXPECT_FALSE(shell.CloseAllApplications());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, kCloseRefusedText);
  EXPECT_EQ(boxes.shown()[0].style, kMbIconExclamation);
  EXPECT_TRUE(window->isVisible());
}

// The application agrees to closing everything, then its window refuses in its own close
// path: closing everything ends with the warning after one close, and the window stays.
TEST_F(WindowMenuTest, AWindowRefusingItsOwnCloseEndsClosingEverything) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(1));
  AppWindow* window = Open(app);
  int closes = 0;
  app->onClose = [app, window, &closes] {
    ++closes;
    // Only the window's own close path refuses; closing everything is told yes.
    app->canClose = 0;
    window->close();
    app->canClose = 1;
  };
  ScriptedMessageBoxes boxes({kIdOk});
  EXPECT_FALSE(shell.CloseAllApplications());
  EXPECT_EQ(closes, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, kCloseRefusedText);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowMenuTest, TheFocusedMaskWindowIsFoundAndHandsTheFocusToItsField) {
  AppWindow* window = Open(NewApp("Kunden", MaskOfPages(1)));
  RecordingControl field;
  window->SetFocusControl(&field);
  // The focus goes on to the field control that had it.
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] {
    window->ClientArea()->setFocus();
    return FindFocusAppWindow() == window && !field.calls.empty();
  }, 10s));
  ASSERT_FALSE(field.calls.empty());
  EXPECT_EQ(field.calls.back(), "TakeFocus");
  window->SetFocusControl(nullptr);
  // With the focus in the frame's own bar the active child window still holds it.
  host->menuBar()->setFocus();
  EXPECT_EQ(FindFocusAppWindow(), window);
}

}  // namespace
}  // namespace framestest
