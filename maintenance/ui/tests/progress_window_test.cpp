// The progress windows under offscreen Qt: what an operation reports shows in the fields
// and the bar, the host's main window is disabled while the window is open, and
// "Abbruch" stops an export running on the GUI thread without harming the table; told from
// an operation on another thread, the window answers while that thread computes.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/callback_frame.h"
#include "maintenance/progress.h"
#include "maintenance/qvtserv.h"
#include "maintenance/tests/rivo_test_data.h"
#include "maintenance/tests/serv_fixture.h"
#include "maintenance/ui/progress_window.h"
#include "platform/window/dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"
#include "screenshot_folder.h"

namespace {

class HostFrame final : public CallBackFrame {
 public:
  HostFrame() : widget_(std::make_unique<QWidget>()) {
    widget_->resize(300, 200);
    widget_->show();
    SetQVTMainWnd(this);
  }
  ~HostFrame() override { SetQVTMainWnd(nullptr); }
  QWidget* Widget() override { return widget_.get(); }

 private:
  std::unique_ptr<QWidget> widget_;
};

int BarValue(const QWidget* window) {
  return qvtwin::FindControlAs<QProgressBar>(window, qvtserv::kProgressBar)->value();
}

TEST(ProgressWindow, ShowsCountersAndTheBarBetweenOneAnd99AndDisablesTheHost) {
  qvtwin::testing::EnsureGuiApplication();
  HostFrame host;
  qvtserv::ProgressWindow sink;
  std::atomic<bool> cancel{false};
  {
    qvtserv::Progress progress(qvtserv::ProgressKind::kRivoIn);
    progress.Start({"KD", "KD.RIV"}, &cancel, true);
    qvtwin::Dialog* window = qvtwin::FindDialog(132);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Rivo - Einlesen");
    EXPECT_EQ(window->ItemText(1018), "KD");
    EXPECT_EQ(window->ItemText(1019), "KD.RIV");
    EXPECT_FALSE(host.Widget()->isEnabled());

    progress.Initialise({0, 0, 0, 0}, 200);
    EXPECT_EQ(window->ItemText(1014), "0");
    EXPECT_EQ(window->ItemText(1017), "0");
    progress.Update({1, 1, 0, 0}, 0.5);  // 0 %: the bar stays empty
    EXPECT_EQ(BarValue(window), 0);
    progress.Update({2, 1, 1, 3}, 99);
    EXPECT_EQ(window->ItemText(1014), "2");
    EXPECT_EQ(window->ItemText(1016), "1");
    EXPECT_EQ(window->ItemText(1017), "3");
    EXPECT_EQ(BarValue(window), 49);
    progress.Update({3, 2, 1, 3}, 200);  // 100 %: the bar keeps the last value below
    EXPECT_EQ(BarValue(window), 49);
    servuitest::SaveScreenshot(*window, "maintenance_progress_132");

    QTest::mouseClick(qvtwin::FindControlAs<QPushButton>(window, qvtwin::kIdCancel),
                      Qt::LeftButton);
    EXPECT_TRUE(cancel.load());
    EXPECT_EQ(qvtwin::FindDialog(132), window) << "Abbruch leaves the window to the operation";
  }
  EXPECT_EQ(qvtwin::FindDialog(132), nullptr);
  EXPECT_TRUE(host.Widget()->isEnabled());
}

TEST(ProgressWindow, AbbruchIsOfferedOnlyWhenTheOperationAllowsIt) {
  qvtwin::testing::EnsureGuiApplication();
  qvtserv::ProgressWindow sink;
  std::atomic<bool> cancel{false};
  qvtserv::Progress progress(qvtserv::ProgressKind::kIndex);
  progress.Start({"KD"}, &cancel, false);
  qvtwin::Dialog* window = qvtwin::FindDialog(141);
  ASSERT_NE(window, nullptr);
  auto* button = qvtwin::FindControlAs<QPushButton>(window, qvtwin::kIdCancel);
  EXPECT_FALSE(button->isEnabled());
  QTest::keyClick(window, Qt::Key_Escape);
  window->close();
  EXPECT_FALSE(cancel.load());
}

// An operation on a thread of its own: the window comes, shows what the operation tells it
// and "Abbruch" answers while the operation computes without serving the window; it goes
// when the operation closes it.
TEST(ProgressWindow, ToldFromAnotherThreadItAnswersWhileTheOperationComputes) {
  qvtwin::testing::EnsureGuiApplication();
  HostFrame host;
  qvtserv::ProgressWindow sink;
  std::atomic<bool> cancel{false};
  std::atomic<int> step{0};
  std::thread operation([&] {
    qvtserv::Progress progress(qvtserv::ProgressKind::kIndex);
    progress.Start({"KD"}, &cancel, true);
    progress.Initialise(std::vector<int>(qvtserv::LayoutOf(qvtserv::ProgressKind::kIndex).counters.size(), 7), 10);
    step = 1;
    while (!cancel.load()) std::this_thread::yield();  // computes, never serves the window
    progress.Close();
    step = 2;
  });
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return step.load() == 1; }, std::chrono::seconds(20)));
  qvtwin::Dialog* window = qvtwin::FindDialog(141);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->ItemText(qvtserv::LayoutOf(qvtserv::ProgressKind::kIndex).counters.front().control), "7");
  EXPECT_FALSE(host.Widget()->isEnabled());
  EXPECT_TRUE(qvtwin::ClickControl(window, qvtwin::kIdCancel));
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return step.load() == 2; }, std::chrono::seconds(20)));
  operation.join();
  EXPECT_EQ(qvtwin::FindDialog(141), nullptr);
  EXPECT_TRUE(host.Widget()->isEnabled());
}

// The export runs on the GUI thread as it does from the Service window; the click waits
// in the event queue until the progress window serves it.
TEST(ProgressWindow, AbbruchDuringAnExportStopsItAndKeepsTheTable) {
  qvtwin::testing::EnsureGuiApplication();
  servtest::Installation install;
  servtest::StoreCustomers(servtest::SampleCustomers());
  HostFrame host;
  qvtserv::ProgressWindow sink;
  bool hostDisabled = false;
  bool clicked = false;
  QTimer::singleShot(0, [&] {
    qvtwin::Dialog* window = qvtwin::FindDialog(137);
    if (window == nullptr) return;
    hostDisabled = !host.Widget()->isEnabled();
    clicked = qvtwin::ClickControl(window, qvtwin::kIdCancel);
  });
  EXPECT_EQ(RivoOut(SString("KD").Release(), SString("KD.RIV").Release(), 1), 0);
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(hostDisabled);
  EXPECT_TRUE(host.Widget()->isEnabled());
  EXPECT_EQ(qvtwin::FindDialog(137), nullptr);
  EXPECT_EQ(servtest::LoadCustomers(), servtest::SampleCustomers());
  EXPECT_TRUE(install.Exists("Mandant0/QVT1KD00.REL"));
}

}  // namespace
