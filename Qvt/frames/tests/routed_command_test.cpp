// What other threads and the help ask of a mask window: a menu command routed by a
// worker through message 4157 runs the job on the GUI thread, and the help context and
// topic come from the focus control.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Qvt/frames/tests/host_fixture.h"
#include "Qvtappl/forms/print_doc.h"
#include "platform/window/gui_thread.h"

namespace framestest {
namespace {

using RoutedCommandTest = HostFixture;

TEST_F(RoutedCommandTest, AWorkersMenuCommandRunsTheJobOnTheGuiThread) {
  WindowApp* app = NewApp("Kunden", MaskOfPages(1));
  app->JobList(2) = {{.name = "Umsatzliste"}};
  AppWindow* window = Open(app);
  std::atomic<std::intptr_t> first = -1;
  std::atomic<std::intptr_t> second = -1;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    RoutedCommand job{.id = 500};
    first = qvtwin::SendMessage(window->Id(), kMsgRouteCommand, 0, reinterpret_cast<std::intptr_t>(&job));
    RoutedCommand enabling{.id = 500, .code = -1};
    second = qvtwin::SendMessage(window->Id(), kMsgRouteCommand, 0, reinterpret_cast<std::intptr_t>(&enabling));
    done = true;
  });
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return done.load(); }, std::chrono::milliseconds(5000)));
  worker.join();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(app->Calls(), std::vector<std::string>{"job Umsatzliste"});
}

class HelpControl final : public CallMeBack {
 public:
  std::intptr_t Call(int code, void*, void*) override {
    return code == kControlHelp ? reinterpret_cast<std::intptr_t>(&help) : 0;
  }
  ControlHelp help{4711, "HID_KUNDENNUMMER"};
};

TEST_F(RoutedCommandTest, HelpOfTheFocusControl) {
  AppWindow* window = Open(NewApp("Kunden", MaskOfPages(1)));
  EXPECT_EQ(window->GetHelpId(), 0);
  EXPECT_EQ(window->GetHelpName(), "");
  HelpControl control;
  window->SetFocusControl(&control);
  EXPECT_EQ(window->GetHelpId(), 4711);
  EXPECT_EQ(window->GetHelpName(), "HID_KUNDENNUMMER");
  window->ClearFocusControl();
}

}  // namespace
}  // namespace framestest
