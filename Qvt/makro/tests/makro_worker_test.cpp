// The worker of an application window paces the player: a posted request pauses it, the
// worker's empty queue resumes it, so the next key plays only after the request is done.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "Qvt/makro/makro_player.h"
#include "platform/window/testing/gui_app.h"

namespace {

// A request that waits until the test lets it finish; the owner notes when the worker ends.
class HeldRequests final : public ThreadRequestTarget, public WorkerOwner {
 public:
  void OnThreadRequest(int, int, std::intptr_t) override {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return released_; });
  }
  void AdjustPendingRequests(int) override {}
  void WorkerEnded(CQVTThread*) override {
    const std::lock_guard<std::mutex> guard(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  void Release() {
    const std::lock_guard<std::mutex> guard(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  void WaitEnded() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return ended_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  bool ended_ = false;
};

TEST(MakroWorker, RequestsPauseThePlayerAndTheEmptyQueueResumesIt) {
  qvtwin::testing::EnsureGuiApplication();
  QLineEdit edit;
  edit.show();
  edit.activateWindow();
  QApplication::setActiveWindow(&edit);
  edit.setFocus();
  QTemporaryDir dir;
  std::ofstream(dir.path().toStdString() + "/W.MAC") << "TASTE:a\nTASTE:b\n";
  QVTMakro player;
  ASSERT_EQ(player.Open(dir.path().toStdString() + "/W", 0), "");

  HeldRequests application;
  auto* worker = new CQVTThread;
  worker->Link(&application, &application, &player);
  worker->Start();
  worker->Post(kRequestWorkerOnly, 1, 0, 0);
  EXPECT_TRUE(player.IsPaused());
  player.OnIdle(0);
  EXPECT_EQ(edit.text(), QString());

  application.Release();
  // The worker resumes the player from its own thread; the GUI thread then plays on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (edit.text() != QStringLiteral("ab") && std::chrono::steady_clock::now() < deadline) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_EQ(edit.text(), QStringLiteral("ab"));
  EXPECT_FALSE(player.IsRunning());

  worker->Post(kStopRequest, 0, 0, 0);
  application.WaitEnded();
}

}  // namespace
