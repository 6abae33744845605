// Dialogs that worker threads show: a modeless one stays responsive while its worker
// computes, a modal one answers the button pressed; the GUI thread serves both.
#include <gtest/gtest.h>

#include <QPushButton>
#include <atomic>
#include <filesystem>
#include <thread>

#include "Qvtappl/ui/controls/ui_dialog.h"
#include "platform/window/gui_thread.h"
#include "platform/window/ids.h"
#include "platform/window/testing/gui_app.h"

namespace {

constexpr int kTemplate = 720;
constexpr int kCountButton = 1010;

// A dialog with OK, Cancel and a button that counts its clicks (on the GUI thread).
class CountingDialog : public CUIDialog {
 public:
  CountingDialog() : CUIDialog(kTemplate) {}
  std::atomic<int> clicks{0};

 protected:
  void OnInitDialog(qvtwin::Dialog& window) override {
    window.setWindowTitle("Fortschritt");
    window.MakeButton(qvtwin::kIdOk, "OK", true)->setGeometry(10, 10, 80, 24);
    window.MakeButton(qvtwin::kIdCancel, "Abbrechen")->setGeometry(100, 10, 80, 24);
    window.MakeButton(kCountButton, "Z\xC3\xA4hlen")->setGeometry(190, 10, 80, 24);
    window.resize(280, 50);
  }
  void OnCommand(int id) override {
    if (id == kCountButton) ++clicks;
  }
};

int ThreadsOfThisProcess() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

TEST(UIDialog, ModelessFromAWorkerAnswersWhileTheWorkerComputes) {
  qvtwin::testing::EnsureGuiApplication();
  CountingDialog dialog;
  std::atomic<bool> created{false}, stop{false}, destroyed{false};
  std::atomic<long> work{0};
  std::thread worker([&] {
    created = dialog.Create(kTemplate) == 1;
    while (!stop.load()) work.fetch_add(1, std::memory_order_relaxed);  // computes, never pumps
    destroyed = dialog.DestroyWindow() == 1;
  });
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return created.load(); }, std::chrono::seconds(20)));
  qvtwin::Dialog* window = qvtwin::FindDialog(kTemplate);
  ASSERT_NE(window, nullptr);
  // The worker is busy while the window takes clicks and paints.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(qvtwin::ClickControl(window, kCountButton));
  EXPECT_EQ(dialog.clicks.load(), 3);
  EXPECT_TRUE(qvtwin::testing::HasContent(qvtwin::testing::SaveScreenshot(*window, "720-ui-dialog")));
  const long before = work.load();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return work.load() > before; }, std::chrono::seconds(20)));
  // OK ends the modeless dialog; the worker's DestroyWindow later returns at once.
  EXPECT_TRUE(qvtwin::ClickControl(window, qvtwin::kIdOk));
  EXPECT_FALSE(dialog.IsShown());
  stop = true;
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return destroyed.load(); }, std::chrono::seconds(20)));
  worker.join();
  EXPECT_EQ(qvtwin::FindDialog(kTemplate), nullptr);
}

TEST(UIDialog, WorkerDestroysItsModelessDialog) {
  qvtwin::testing::EnsureGuiApplication();
  CountingDialog dialog;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    dialog.Create(kTemplate);
    dialog.DestroyWindow();
    done = true;
  });
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return done.load(); }, std::chrono::seconds(20)));
  worker.join();
  EXPECT_FALSE(dialog.IsShown());
  CUIDialog::Pump();  // the window's deferred deletion
  EXPECT_EQ(qvtwin::FindDialog(kTemplate), nullptr);
}

TEST(UIDialog, DoModalAnswersThePressedButtonAndLeavesNoThread) {
  qvtwin::testing::EnsureGuiApplication();
  CountingDialog dialog;
  for (const int button : {qvtwin::kIdOk, qvtwin::kIdCancel}) {
    SCOPED_TRACE(button);
    std::atomic<int> result{-1};
    qvtwin::AnswerNextModal([button](QDialog& shown) {
      qvtwin::ClickControl(&shown, kCountButton);
      qvtwin::ClickControl(&shown, button);
    });
    std::thread worker([&] { result = dialog.DoModal(); });
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return result.load() != -1; }, std::chrono::seconds(20)));
    worker.join();
    EXPECT_EQ(result.load(), button);
  }
  EXPECT_EQ(dialog.clicks.load(), 2);
  // From the GUI thread itself, with the threads counted around it.
  const int threads = ThreadsOfThisProcess();
  qvtwin::AnswerNextModal([](QDialog& shown) { shown.close(); });
  EXPECT_EQ(dialog.DoModal(), qvtwin::kIdCancel);
  EXPECT_EQ(ThreadsOfThisProcess(), threads);
  EXPECT_EQ(CUIDialog::Pump(), 1);
}

}  // namespace
