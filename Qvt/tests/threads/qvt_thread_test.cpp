// The worker of an application window: order across posting threads, a stop with queued
// requests, posting during a long request, requests without a worker, a failing request,
// typed work beside numbered requests.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Qvt/worker/qvt_thread.h"
#include "platform/processes/event.h"

namespace {

using platform::Event;
using platform::EventMode;

// Records the requests it serves (typed work as kTypedWork) and the ones it is told to
// drop; request kBlockingRequest waits until released.
class RecordingApp : public ThreadRequestTarget {
 public:
  // OnThreadRequest gives 99 and 98 their special behaviour, so tests that want plain requests use
  // small numbers or numbers from 1000 up.
  static constexpr int kBlockingRequest = 99;
  static constexpr int kThrowingRequest = 98;
  // Not a number the tests post, so an entry with it in served can only come from RunWorkerJob.
  static constexpr int kTypedWork = -2;

  // Runs the job first and records it afterwards: once all_served is set, the effects of a counted
  // job are complete and a test may read them.
  void RunWorkerJob(const WorkerJob& job) override {
    job();
    Record(kTypedWork, 0, 0);
  }
  void DropThreadRequest(int request, int, std::intptr_t) override {
    std::lock_guard lock(mutex);
    dropped.push_back(request);
  }

  // Sets entered before it waits, so a test that has seen entered knows the worker is held inside
  // this call. The mutex is not held during the wait. The throwing request leaves before Record
  // and therefore never counts towards expected.
  void OnThreadRequest(int request, int parameter, std::intptr_t data) override {
    if (request == kBlockingRequest) {
      entered.Set();
      release.Wait();
    }
    if (request == kThrowingRequest) throw std::runtime_error("Anforderung misslungen");
    Record(request, parameter, data);
  }
  void Record(int request, int parameter, std::intptr_t data) {
    std::lock_guard lock(mutex);
    served.push_back({request, parameter, data});
    // Compares for equality, so expected has to be set before the entry that reaches it is
    // recorded; a count already passed would never signal.
    if (static_cast<int>(served.size()) == expected) all_served.Set();
  }

  struct Served {
    int request;
    int parameter;
    std::intptr_t data;
  };
  std::mutex mutex;
  std::vector<Served> served;
  std::vector<int> dropped;
  // -1 matches no size, so all_served stays unset in tests that do not use it.
  int expected = -1;
  // Manual reset keeps an event set, so a test that starts waiting late still gets through.
  Event entered{EventMode::kManualReset};
  Event release{EventMode::kManualReset};
  Event all_served{EventMode::kManualReset};
};

class CountingWindow : public WorkerOwner {
 public:
  // Runs on whichever thread posts or finishes a request, hence the atomic counter.
  void AdjustPendingRequests(int delta) override { pending += delta; }
  // Clears the pointer only if it still names the worker that ended. The event is set after that,
  // so whoever waits for it and then takes the lock finds the pointer cleared.
  void WorkerEnded(CQVTThread* ended) override {
    std::lock_guard lock(worker_mutex);
    if (worker == ended) worker = nullptr;
    ended_event.Set();
  }
  std::atomic<int> pending = 0;
  std::mutex worker_mutex;
  CQVTThread* worker = nullptr;
  Event ended_event{EventMode::kManualReset};
};

class CountingMacro : public MacroPacer {
 public:
  void Pause() override { ++pauses; }
  void Go() override { went.Set(); }
  std::atomic<int> pauses = 0;
  Event went{EventMode::kManualReset};
};

// Tells the test when the worker has freed itself.
class ObservedThread : public CQVTThread {
 public:
  explicit ObservedThread(Event& freed) : freed_(freed) {}

 protected:
  // Being protected, it keeps tests from deleting the worker themselves; the object's lifetime
  // belongs to the thread class.
  ~ObservedThread() override { freed_.Set(); }

 private:
  Event& freed_;
};

// The fixture does not own the worker, which holds pointers to app, window and macro and a
// reference to freed. A test that starts one must see it freed before the fixture goes.
struct WorkerFixture : ::testing::Test {
  void StartWorker() {
    worker = new ObservedThread(freed);
    worker->SetName("KUNDEN.DB");
    worker->Link(&window, &app, &macro);
    // Set before Start, while no second thread runs yet; WorkerEnded needs it there to have
    // something to clear.
    window.worker = worker;
    worker->Start();
  }
  // Waits for both signals, because the worker reports its end to the window before its object is
  // destroyed. Afterwards the worker pointer is dangling and must not be used, while app can be
  // read without its lock.
  void StopAndWait() {
    worker->Post(kStopRequest, 0, 0, 0);
    ASSERT_EQ(window.ended_event.Wait(), platform::WaitResult::kSignalled);
    ASSERT_EQ(freed.Wait(), platform::WaitResult::kSignalled);
  }

  RecordingApp app;
  CountingWindow window;
  CountingMacro macro;
  Event freed{EventMode::kManualReset};
  ObservedThread* worker = nullptr;
};

TEST_F(WorkerFixture, RequestsFromThreeThreadsAreServedInPostingOrder) {
  StartWorker();
  constexpr int kPerThread = 200;
  // 3 * 200 = 600 entries, set before the first post so that the worker cannot run past the count.
  app.expected = 3 * kPerThread;
  // Each post takes a ticket under one lock, so the ticket order is the posting order.
  std::mutex post_order;
  constexpr int kFirstTicket = 1000;  // clear of the blocking and throwing requests
  int ticket = 0;
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t) {
    // t is captured by value because the loop goes on changing it while the threads start.
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        std::lock_guard lock(post_order);
        worker->Post(kRequestWorkerOnly, kFirstTicket + ticket++, t, i);
      }
    });
  }
  for (auto& poster : posters) poster.join();
  ASSERT_EQ(app.all_served.Wait(), platform::WaitResult::kSignalled);
  // Stays held across StopAndWait as well. That works because all 600 requests are served by now,
  // so the worker has nothing left to record or drop.
  std::lock_guard lock(app.mutex);
  for (int i = 0; i < app.expected; ++i) ASSERT_EQ(app.served[i].request, kFirstTicket + i);
  StopAndWait();
  EXPECT_EQ(window.pending, 0);
  // 600 pauses, one for each request; the stop request adds none.
  EXPECT_EQ(macro.pauses, app.expected);
}

TEST_F(WorkerFixture, TheMacroPlayerPausesPerRequestAndGoesOnWhenTheQueueRunsEmpty) {
  StartWorker();
  ASSERT_EQ(macro.went.Wait(), platform::WaitResult::kSignalled);  // idle at the start
  // Without the reset the later wait would be satisfied by the Go from the start.
  macro.went.Reset();
  worker->Post(kRequestWorkerOnly, RecordingApp::kBlockingRequest, 0, 0);
  ASSERT_EQ(app.entered.Wait(), platform::WaitResult::kSignalled);
  worker->Post(kRequestWorkerOnly, 1, 0, 0);
  // Already 2 while the first request is still in service: the pause comes with the post, not with
  // the serving.
  EXPECT_EQ(macro.pauses, 2);
  EXPECT_FALSE(macro.went.IsSet());
  app.release.Set();
  ASSERT_EQ(macro.went.Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(worker->QueuedCount(), 0);
  StopAndWait();
}

TEST_F(WorkerFixture, StopWithFiveQueuedFinishesTheOneInServiceAndDropsTheRest) {
  StartWorker();
  worker->Post(kRequestRunAlways, RecordingApp::kBlockingRequest, 0, 0);
  ASSERT_EQ(app.entered.Wait(), platform::WaitResult::kSignalled);
  for (int i = 1; i <= 4; ++i) worker->Post(kRequestRunAlways, i, 0, 0);
  // One request in service plus four queued.
  EXPECT_EQ(window.pending, 5);
  // Posted while the worker is held in request 99, so the four others are certain to be unserved
  // when it takes notice of the stop. They were posted earlier, yet the stop overtakes them.
  worker->Post(kStopRequest, 0, 0, 0);
  app.release.Set();
  ASSERT_EQ(window.ended_event.Wait(), platform::WaitResult::kSignalled);
  ASSERT_EQ(freed.Wait(), platform::WaitResult::kSignalled);
  {
    std::lock_guard lock(window.worker_mutex);
    EXPECT_EQ(window.worker, nullptr);
  }
  // Dropped requests must be taken off the count too, or the 4 would remain.
  EXPECT_EQ(window.pending, 0);
  std::lock_guard lock(app.mutex);
  ASSERT_EQ(app.served.size(), 1u);
  EXPECT_EQ(app.served[0].request, RecordingApp::kBlockingRequest);
}

TEST_F(WorkerFixture, StopToAnIdleWorkerEndsIt) {
  StartWorker();
  StopAndWait();
  EXPECT_TRUE(app.served.empty());
}

TEST_F(WorkerFixture, PostDuringALongRequestReturnsAtOnceAndRaisesThePendingCount) {
  StartWorker();
  worker->Post(kRequestWorkerOnly, RecordingApp::kBlockingRequest, 0, 0);
  ASSERT_EQ(app.entered.Wait(), platform::WaitResult::kSignalled);
  EXPECT_EQ(window.pending, 1);
  worker->Post(kRequestWorkerOnly, 7, 3, 42);  // would hang here if posting waited
  EXPECT_EQ(window.pending, 2);
  // The request in service still counts as queued: 99 in service and 7 waiting make 2.
  EXPECT_EQ(worker->QueuedCount(), 2);
  // Can be set this late because the worker is held in request 99 and records nothing before
  // release.
  app.expected = 2;
  app.release.Set();
  ASSERT_EQ(app.all_served.Wait(), platform::WaitResult::kSignalled);
  StopAndWait();
  std::lock_guard lock(app.mutex);
  EXPECT_EQ(app.served[1].request, 7);
  EXPECT_EQ(app.served[1].parameter, 3);
  EXPECT_EQ(app.served[1].data, 42);
}

TEST_F(WorkerFixture, AFailingRequestIsReportedAndTheWorkerGoesOn) {
  StartWorker();
  // Only request 5 is recorded, as the failing one throws before Record.
  app.expected = 1;
  worker->Post(kRequestWorkerOnly, RecordingApp::kThrowingRequest, 0, 0);
  worker->Post(kRequestWorkerOnly, 5, 0, 0);
  ASSERT_EQ(app.all_served.Wait(), platform::WaitResult::kSignalled);
  StopAndWait();
  EXPECT_EQ(app.served[0].request, 5);
}

// Without a worker the request runs inside PostAppRequest on the calling thread, so the results
// can be checked at once, with no wait or lock.
TEST_F(WorkerFixture, WithoutAWorkerRunAlwaysRunsAtOnceAndWorkerOnlyIsDropped) {
  PostAppRequest(nullptr, app, kRequestWorkerOnly, 1, 0, 0);
  EXPECT_TRUE(app.served.empty());
  PostAppRequest(nullptr, app, kRequestRunAlways, 2, 0, 0);
  ASSERT_EQ(app.served.size(), 1u);
  EXPECT_EQ(app.served[0].request, 2);
}

TEST_F(WorkerFixture, TypedWorkQueuesInPostingOrderAndRunsInTheTargetsFrame) {
  StartWorker();
  app.expected = 3;
  std::vector<int> ran;  // written on the worker only, read after it has served everything
  worker->Post(kRequestWorkerOnly, 1, 0, 0);
  worker->PostJob(kRequestWorkerOnly, [&ran] { ran.push_back(2); });
  worker->Post(kRequestWorkerOnly, 3, 0, 0);
  ASSERT_EQ(app.all_served.Wait(), platform::WaitResult::kSignalled);
  StopAndWait();
  EXPECT_EQ(ran, std::vector<int>{2});
  std::lock_guard lock(app.mutex);
  ASSERT_EQ(app.served.size(), 3u);
  EXPECT_EQ(app.served[0].request, 1);
  EXPECT_EQ(app.served[1].request, RecordingApp::kTypedWork);
  EXPECT_EQ(app.served[2].request, 3);
  EXPECT_EQ(window.pending, 0);
  // Typed work pauses the macro player just like a numbered request: 2 posts and 1 job.
  EXPECT_EQ(macro.pauses, 3);
}

TEST_F(WorkerFixture, AStopDropsUnservedTypedWorkUnrunAndReleasesWhatItHolds) {
  StartWorker();
  worker->Post(kRequestRunAlways, RecordingApp::kBlockingRequest, 0, 0);
  ASSERT_EQ(app.entered.Wait(), platform::WaitResult::kSignalled);
  auto held = std::make_shared<int>(7);
  std::atomic<bool> ran = false;
  worker->PostJob(kRequestRunAlways, [held, &ran] { ran = true; });
  worker->Post(kRequestRunAlways, 4, 0, 0);
  // One reference is the test's own, the other belongs to the copy captured in the queued job.
  EXPECT_EQ(held.use_count(), 2);
  EXPECT_EQ(window.pending, 3);
  worker->Post(kStopRequest, 0, 0, 0);
  app.release.Set();
  ASSERT_EQ(window.ended_event.Wait(), platform::WaitResult::kSignalled);
  ASSERT_EQ(freed.Wait(), platform::WaitResult::kSignalled);
  EXPECT_FALSE(ran);
  // Back to 1 shows that the unrun job was destroyed along with its captures, not merely skipped.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(window.pending, 0);
  std::lock_guard lock(app.mutex);
  EXPECT_EQ(app.dropped, std::vector<int>{4});  // only the numbered request is the target's to drop
}

TEST_F(WorkerFixture, WithoutAWorkerRunAlwaysWorkRunsAtOnceAndWorkerOnlyWorkIsDropped) {
  // A plain bool is enough, since the job runs on the calling thread if it runs at all.
  bool ran = false;
  PostAppJob(nullptr, app, kRequestWorkerOnly, [&ran] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(app.served.empty());
  PostAppJob(nullptr, app, kRequestRunAlways, [&ran] { ran = true; });
  EXPECT_TRUE(ran);
  ASSERT_EQ(app.served.size(), 1u);
  EXPECT_EQ(app.served[0].request, RecordingApp::kTypedWork);
}

}  // namespace
