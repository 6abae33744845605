// Calls into the GUI thread. Work for the GUI thread waits in a queue of our own under a
// std::mutex; Qt is only asked to wake the GUI thread, which then drains the queue. So the
// hand-over of a call's function, result and error is ordered by our mutex, which
// ThreadSanitizer sees (Qt's own locks it cannot).
//
// A caller on another thread waits on its call's own completion record: result and error
// live there, never in a shared slot, so calls that nest (a worker's dialog running while
// a second worker's call is served inside it) keep their errors apart.
#include "platform/window/gui_thread.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/base/hook_registry.h"
#include "platform/processes/serving_wait.h"
#include "platform/window/idle.h"

namespace qvtwin {

namespace {

// One function waiting for the GUI thread.
struct GuiTask {
  std::function<void()> body;
};

struct GuiQueue {
  std::mutex mu;
  std::deque<std::shared_ptr<GuiTask>> tasks;  // guarded by mu
};

GuiQueue& TheGuiQueue() {
  static GuiQueue* queue = new GuiQueue;  // lives to the end of the process
  return *queue;
}

// Runs on the GUI thread: takes the queued tasks one at a time and runs them outside the
// lock, so a task may queue further tasks or wait in a nested loop.
void DrainGuiQueue() {
  GuiQueue& queue = TheGuiQueue();
  for (;;) {
    std::shared_ptr<GuiTask> task;
    {
      std::lock_guard<std::mutex> lock(queue.mu);
      if (queue.tasks.empty()) return;
      task = std::move(queue.tasks.front());
      queue.tasks.pop_front();
    }
    task->body();
  }
}

// The GUI thread's dispatcher once the GUI thread has hooked it (HookGuiDispatcher); from
// then on other threads only wake it up (thread-safe, allocates nothing), and the GUI
// thread drains the queue when it wakes. Before that a queued call asks Qt to drain, which
// hands a small Qt object across threads.
std::atomic<QAbstractEventDispatcher*> g_gui_dispatcher{nullptr};
thread_local bool g_gui_drain_scheduled = false;  // only the GUI thread schedules a drain

void ScheduleGuiDrain() {
  if (g_gui_drain_scheduled) return;
  {
    std::lock_guard<std::mutex> lock(TheGuiQueue().mu);
    if (TheGuiQueue().tasks.empty()) return;
  }
  g_gui_drain_scheduled = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    g_gui_drain_scheduled = false;
    DrainGuiQueue();
  });
}

void HookGuiDispatcher() {
  if (g_gui_dispatcher.load() != nullptr) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, &ScheduleGuiDrain);
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                   &ScheduleGuiDrain);
  g_gui_dispatcher.store(dispatcher);
}

bool EnqueueGuiTask(std::shared_ptr<GuiTask> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  {
    std::lock_guard<std::mutex> lock(TheGuiQueue().mu);
    TheGuiQueue().tasks.push_back(std::move(task));
  }
  if (QAbstractEventDispatcher* dispatcher = g_gui_dispatcher.load()) {
    dispatcher->wakeUp();
  } else {
    QMetaObject::invokeMethod(app, [] {
      HookGuiDispatcher();
      DrainGuiQueue();
    }, Qt::QueuedConnection);
  }
  return true;
}

// The completion record of one blocking call.
struct GuiCall {
  std::mutex mu;
  std::condition_variable done_cv;
  bool done = false;            // guarded by mu
  std::intptr_t result = 0;     // guarded by mu
  std::exception_ptr error;     // guarded by mu
};

}  // namespace

bool HasGuiThread() { return QCoreApplication::instance() != nullptr; }

void ServeQueuedGuiCalls() { DrainGuiQueue(); }

bool IsGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

std::intptr_t RunOnGuiThread(const std::function<std::intptr_t()>& fn) {
  if (IsGuiThread()) {
    HookGuiDispatcher();
    return fn();
  }
  auto call = std::make_shared<GuiCall>();
  auto task = std::make_shared<GuiTask>();
  // The caller waits until the task ran, so the task may hold fn by reference.
  task->body = [call, &fn] {
    std::intptr_t result = 0;
    std::exception_ptr error;
    try {
      result = fn();
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(call->mu);
    call->result = result;
    call->error = std::move(error);  // the caller takes the only reference
    call->done = true;
    call->done_cv.notify_all();
  };
  if (!EnqueueGuiTask(task)) throw std::runtime_error("no GUI thread to run the call");
  std::unique_lock<std::mutex> lock(call->mu);
  while (!call->done) {
    // The GUI thread may end while the call waits in its queue: look again now and then.
    if (call->done_cv.wait_for(lock, std::chrono::milliseconds(200)) ==
            std::cv_status::timeout &&
        !call->done && !HasGuiThread()) {
      throw std::runtime_error("the GUI thread ended before running the call");
    }
  }
  // The error leaves the record, so its last reference is dropped in this thread, never
  // on the GUI thread while this thread still handles it.
  std::exception_ptr error = std::move(call->error);
  std::intptr_t result = call->result;
  lock.unlock();
  if (error) std::rethrow_exception(error);
  return result;
}

bool PostToGuiThread(std::function<void()> fn) {
  auto task = std::make_shared<GuiTask>();
  task->body = [fn = std::move(fn)] {
    try {
      fn();
    } catch (...) {
      // A posted function has no caller to hand its error to.
    }
  };
  return EnqueueGuiTask(std::move(task));
}

bool WaitOnGuiThread(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  HookGuiDispatcher();
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(10);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const bool has_deadline = timeout.count() >= 0;
  auto check = [&] {
    if (done() || (has_deadline && std::chrono::steady_clock::now() >= deadline))
      loop.quit();
  };
  QObject::connect(&poll, &QTimer::timeout, &loop, check);
  // Also look after every batch of events, so a call served in the loop ends it at once.
  QMetaObject::Connection after_events;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    after_events = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                    &loop, check);
  }
  poll.start();
  loop.exec();
  QObject::disconnect(after_events);
  return done();
}

bool PumpMessagesAndIdle() {
  const ScopedPumpingWait own_loop;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (QCoreApplication::closingDown()) return false;
  RunIdleHandlers();
  return true;
}

namespace {
struct BeepHook {
  using Value = std::function<void()>;
  static constexpr char kName[] = "qvtwin.beep";
};
}  // namespace

void Beep() {
  if (const std::function<void()> hook = platform::ProgramHooks().Get<BeepHook>()) {
    hook();
    return;
  }
  PostToGuiThread([] { QApplication::beep(); });
}

std::function<void()> SetBeepHook(std::function<void()> hook) {
  return platform::ProgramHooks().Install<BeepHook>(std::move(hook));
}

void InitGuiThread() { HookGuiDispatcher(); }

void InstallGuiWaiter() {
  HookGuiDispatcher();
  platform::SetServingWaiterForThisThread(
      [](const std::function<bool()>& done, platform::Milliseconds timeout) {
        // A time-out beyond what the loop counts in means none.
        return WaitOnGuiThread(done, timeout == platform::kInfinite
                                         ? std::chrono::milliseconds(-1)
                                         : timeout);
      });
}

}  // namespace qvtwin
