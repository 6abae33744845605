// The client window against its worker under offscreen Qt: a paint during an open update
// draws nothing and the window repaints when the update ends; a close while the worker
// serves a long request happens after it.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "Qvt/frames/client_wnd.h"
#include "testsupport/windows/window_app_double.h"
#include "platform/processes/event.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace {

using platform::Event;
using platform::EventMode;
using namespace std::chrono_literals;

// Counts its paints and lets a test decide the answer of MayClose; only the refusal test turns it
// to false.
class CountingWnd : public QVTClientWnd {
 public:
  std::atomic<int> paints = 0;
  bool may_close = true;

 protected:
  bool MayClose() override { return may_close; }
  void PaintContent(QPainter& painter, const QRect&) override {
    ++paints;
    painter.drawText(10, 20, "Kunden");
  }
};

// Each test starts with a shown window that has painted at least once, so a count above the saved
// one means a new paint. A worker is linked only by the tests that need one.
struct ClientWndFixture : ::testing::Test {
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    area_holder = std::make_unique<QMdiArea>();
    QMdiArea& area = *area_holder;
    area.resize(600, 400);
    window = new CountingWnd;
    // Tests still read the window's state after its close and TearDown deletes it, so closing must
    // not destroy it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    area.addSubWindow(window);
    window->resize(300, 200);
    area.show();
    window->show();
    ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->paints > 0; }, 10s));
  }
  void TearDown() override {
    // The window goes before the area, since a Qt parent deletes its children and the pointer
    // would be left dangling. Where a test has set it to null, the delete does nothing.
    delete window;
    area_holder.reset();
  }

  std::unique_ptr<QMdiArea> area_holder;  // after the application exists
  CountingWnd* window = nullptr;
};

TEST_F(ClientWndFixture, APaintDuringAnOpenUpdateDrawsNothingAndRepaintsAfterIt) {
  const int before = window->paints;
  Event opened(EventMode::kManualReset);
  Event finish(EventMode::kManualReset);
  std::thread worker([&] {
    window->PaintLock().BeginUpdate();
    // Set only after BeginUpdate, so the repaint below falls inside the open update.
    opened.Set();
    finish.Wait();
    window->PaintLock().EndUpdate();
  });
  ASSERT_EQ(opened.Wait(), platform::WaitResult::kSignalled);
  // repaint() paints at once instead of queueing, so the count can be compared without waiting.
  window->ClientArea()->repaint();
  EXPECT_EQ(window->paints, before);
  finish.Set();
  worker.join();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->paints > before; }, 10s));
}

TEST_F(ClientWndFixture, CloseWhileTheWorkerServesALongRequestClosesAfterIt) {
  auto* app = new ScriptedWindowApp("Kunden");
  Event entered(EventMode::kManualReset);
  Event release(EventMode::kManualReset);
  // The handler holds the worker inside the request until release is set, so the close below is
  // sure to meet a busy worker.
  app->onRequest = [&](int, int, std::intptr_t) {
    entered.Set();
    release.Wait();
  };
  auto* worker = new CQVTThread;
  worker->SetName("KUNDEN.DB");
  worker->Link(window, app, nullptr);
  window->SetWorker(worker);
  app->SetWorker(worker);
  worker->Start();
  app->PostRequest(kRequestWorkerOnly, 16, 0, 0);
  ASSERT_EQ(entered.Wait(), platform::WaitResult::kSignalled);

  // may_close is still true here: the false means that the close is put off, and the same window
  // goes without a second close() once the request ends.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->GetPendingCount(), 1);
  release.Set();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return !window->isVisible(); }, 10s));
  EXPECT_TRUE(window->IsClosing());
  EXPECT_FALSE(window->HasWorker());
  EXPECT_EQ(window->GetPendingCount(), 0);
  app->Release();
}

// A window that ends (the program quit with it open) while its worker waits for the GUI
// thread (a box the worker asked for) serves the worker's call and then ends with it.
TEST_F(ClientWndFixture, AWindowEndingWhileItsWorkerWaitsForTheGuiThreadServesItAndEnds) {
  auto* app = new ScriptedWindowApp("Kunden");
  Event entered(EventMode::kManualReset);
  std::atomic<bool> served = false;
  app->onRequest = [&](int, int, std::intptr_t) {
    entered.Set();
    qvtwin::RunOnGuiThread([&]() -> std::intptr_t {
      served = true;
      return 0;
    });
  };
  auto* worker = new CQVTThread;
  worker->SetName("KUNDEN.DB");
  worker->Link(window, app, nullptr);
  window->SetWorker(worker);
  app->SetWorker(worker);
  worker->Start();
  app->PostRequest(kRequestWorkerOnly, 16, 0, 0);
  ASSERT_EQ(entered.Wait(), platform::WaitResult::kSignalled);
  // entered is set before the worker asks for the GUI thread, and this thread runs no event loop
  // before the delete, so the call has to be served while the window is being destroyed.
  delete window;  // without its close, the GUI thread busy with nothing else
  window = nullptr;
  EXPECT_TRUE(served);
  app->Release();
}

TEST_F(ClientWndFixture, ARefusedCloseLeavesTheWindowAndItsWorker) {
  window->may_close = false;
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->IsClosing());
}

TEST_F(ClientWndFixture, CollectedInvalidAreasAreFlushedOnTheGuiThread) {
  const int before = window->paints;
  std::thread worker([&] {
    window->PaintLock().AddInvalidRect(QRect(0, 0, 10, 10));
    window->PaintLock().AddInvalidRect(QRect(20, 20, 10, 10));
    // The flush is only posted and gets handled in the wait after the join. The test asks for at
    // least one new paint, not one for each rectangle.
    qvtwin::PostMessage(window->Id(), kMsgFlushInvalid, 0, 0);
  });
  worker.join();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->paints > before; }, 10s));
}

}  // namespace
