// What other threads and the help ask of a mask window: a menu command routed by a
// worker (RouteCommand) runs the job on the GUI thread, and the help context and
// topic come from the focus control.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Qvt/frames/tests/host_fixture.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/print/print_data.h"
#include "platform/window/gui_thread.h"

namespace framestest {
namespace {

using RoutedCommandTest = HostFixture;

TEST_F(RoutedCommandTest, AWorkersMenuCommandRunsTheJobOnTheGuiThread) {
  ScriptedWindowApp* app = NewApp("Kunden", MaskOfPages(1));
  app->JobList(2) = {{.name = "Umsatzliste"}};
  AppWindow* window = Open(app);
  std::atomic<int> first = -1;
  std::atomic<int> second = -1;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    first = window->RouteCommand(RoutedCommand{.id = 500});
    second = window->RouteCommand(RoutedCommand{.id = 500, .code = -1});
    done = true;
  });
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return done.load(); }, std::chrono::milliseconds(5000)));
  worker.join();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(app->Calls(), std::vector<std::string>{"job Umsatzliste"});
}

// A field control answers its item, as the mask's controls do.
class HelpControl final : public FieldControl {
 public:
  CPrintItem* BoundItem() override { return &item; }
  void Detach() override {}
  CPrintData item;
};

// The help of the focus control once read the control's item as a help record and ended
// the program (std::length_error) at "Hilfethemen".
TEST_F(RoutedCommandTest, HelpOfTheFocusControlIsItsItemsHelp) {
  AppWindow* window = Open(NewApp("Kunden", MaskOfPages(1)));
  EXPECT_EQ(window->GetHelpId(), 0);
  EXPECT_EQ(window->GetHelpName(), "");
  HelpControl control;
  window->SetFocusControl(&control);
  EXPECT_EQ(window->GetHelpId(), 0);
  EXPECT_EQ(window->GetHelpName(), "");
  control.item.Help().SetHelpId(4711);
  control.item.Help().SetHtmlHelpId("HID_KUNDENNUMMER");
  EXPECT_EQ(window->GetHelpId(), 4711);
  EXPECT_EQ(window->GetHelpName(), "HID_KUNDENNUMMER");
  window->ClearFocusControl();
}

}  // namespace
}  // namespace framestest
