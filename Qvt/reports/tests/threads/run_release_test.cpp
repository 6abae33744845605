// The end of a run when the GUI side lets go of the run object while the loop thread is
// still inside it: the loop's own share keeps it alive, whichever thread lets go last
// frees it, and controls that arrive after the loop has ended reach nothing. Run under
// ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "Qvt/reports/loop_control.h"
#include "Qvt/reports/tests/endless_loop.h"

namespace runtest {
namespace {

// A "GUI thread" of its own that runs the work sent to it, the sender waiting.
class ThreadedServices : public RunServices {
 public:
  ThreadedServices() : gui_([this] { Serve(); }) { SetRunServices(this); }
  ~ThreadedServices() override {
    SetRunServices(nullptr);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    gui_.join();
  }
  void Beep() override {}
  std::intptr_t SendToGui(const std::function<std::intptr_t()>& fn) override {
    std::mutex done;
    std::condition_variable doneWake;
    bool finished = false;
    std::intptr_t answer = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work_.push_back([&] {
        answer = fn();
        std::lock_guard<std::mutex> doneLock(done);
        finished = true;
        doneWake.notify_one();
      });
    }
    wake_.notify_all();
    std::unique_lock<std::mutex> doneLock(done);
    doneWake.wait(doneLock, [&] { return finished; });
    return answer;
  }
  void ShowMessage(int) override {}
  std::unique_ptr<ProgressView> CreateProgressView(QVTLoopControlWnd&, void*) override { return nullptr; }
  MacroPacer* Macro() override { return nullptr; }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !work_.empty(); });
      if (work_.empty()) return;
      auto fn = std::move(work_.front());
      work_.pop_front();
      lock.unlock();
      fn();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool stop_ = false;
  std::thread gui_;
};

std::atomic<int> living{0};

class CountedRun : public QVTLoopControlWnd {
 public:
  CountedRun() { ++living; }

 protected:
  ~CountedRun() override { --living; }
};

TEST(RunRelease, TheLastHolderFreesTheRunObject) {
  ThreadedServices services;
  for (int round = 0; round < 20; ++round) {
    auto* run = new CountedRun;
    auto* loop = new EndlessLoop;
    run->SetLoop(loop);
    loop->SetRunObject(QVTLoopControlWnd::Share(run));
    // A use of the test's own, so that the controls below reach a living object.
    run->AddRef();
    run->StartLoopThread();
    while (!run->Started() || loop->reads < 3) std::this_thread::yield();
    // Aborted from this thread while the loop works; its end runs the close on the
    // "GUI thread", which gives the creator's use back while the loop is still inside.
    if (round % 2 == 0)
      run->AbortLoop();
    else
      run->FinishLoop();
    CQVTLoop::WaitForAllEnded();
    // The loop is gone: controls reach nothing and do no harm.
    run->AbortLoop();
    run->ResumeLoop();
    EXPECT_EQ(run->UseCount(), 1);
    run->Release();
  }
  EXPECT_EQ(living.load(), 0);
}

}  // namespace
}  // namespace runtest
