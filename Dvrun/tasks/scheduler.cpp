// The task scheduler, the threads "RUNLOOP" and "TASKLOOP" and the context stack of host
// calls. See scheduler.h for the locks and their order.
#include "Dvrun/tasks/scheduler.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/dispatch.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/machine/run_gate.h"
#include "Dvrun/machine/step_trap.h"
#include "Dvrun/tasks/completion_wait.h"
#include "Dvrun/tasks/counters.h"
#include "Dvrun/tasks/handle_table.h"
#include "Dvrun/tasks/scheduler_internal.h"
#include "Dvrun/tasks/task_event.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/thread_name.h"
#include "Qvtdb/tables/store_unit.h"
#include "dvcommon/debug_codes.h"
#include "dvcommon/host_codes.h"
#include "platform/processes/event.h"
#include "platform/processes/semaphore.h"

namespace dvrun {

namespace {

class Scheduler;
Scheduler& Sched();

constexpr auto kSchedTimeSlice = platform::Milliseconds(25);
constexpr auto kSchedIdleWait = platform::Milliseconds(100);
constexpr auto kSchedStopWait = platform::Milliseconds(2000);

void* SchedulerIpArgument() { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(Machine().ip)); }

class Scheduler final : public TaskScheduler {
 public:
  Scheduler() : idle_(new MacTask(nullptr, 2)) {
    idle_->MakeIdleCode();
    idle_->name = "IDLE";
    Machine().pulse = [] { Sched().PulseIdle(); };
  }

  void PulseIdle() { pulse_.Pulse(); }

  ~Scheduler() override {
    StopThreads();
    Machine().pulse = nullptr;
  }

  bool SwitchTask() override { return Switch(); }

  MacTask* idle() const { return idle_.get(); }

  void EnsureThreads() {
    std::lock_guard<std::mutex> guard(threads_lock_);
    if (!runloop_running_.load()) {
      if (runloop_.joinable()) runloop_.join();
      {
        std::lock_guard<std::mutex> rq(run_queue_lock_);
        Machine().run_state.store(kRunStateStopped);
      }
      runloop_ended_.Reset();
      runloop_running_.store(true);
      runloop_ = std::thread([this] { RunLoop(true); });
    }
  }

  bool OnRunLoop() const { return runloop_id_.load() == std::this_thread::get_id(); }

  // "TASKLOOP" starts with the second task or the first wait: a program of one task that
  // never waits needs no time slice, and its start and end go without the thread.
  void EnsureTaskLoop() {
    if (taskloop_started_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(taskloop_lock_);
    if (stopping_.load() || taskloop_.joinable()) return;
    taskloop_ = std::thread([this] { TaskLoop(); });
    taskloop_started_.store(true, std::memory_order_release);
  }

  void MakeRunnable(MacTask* task) {
    task->scheduled = true;
    bool several = false;
    {
      std::lock_guard<std::mutex> rq(run_queue_lock_);
      task->requested_state = kRequestNone;
      MachineState& m = Machine();
      std::lock_guard<std::mutex> st(state_lock_);
      const bool stopped = m.run_state.load() == kRunStateStopped;
      if (stopped) {
        if (std::find(stopped_queue_.begin(), stopped_queue_.end(), task) == stopped_queue_.end()) {
          SetQueueStateLocked(task, kQueueNotQueued);
          stopped_queue_.push_back(task);
          (void)wake_.Release();
        }
      } else if (task != idle()) {
        SetQueueStateLocked(task, kQueueReady);
        m.run_state.store(kRunStateSwitchRequested);
        pulse_.Pulse();
      }
      MacTask* const current = CurrentTaskFromOutside(m);
      const bool other_running = !stopped && current != nullptr && current != idle() && current != task;
      several = stopped_queue_.size() + ready_.size() + waiting_.size() + (other_running ? 1 : 0) > 1;
    }
    if (several) EnsureTaskLoop();
    if (ScriptProgram* program = task->program) {
      if (program->host_callback() != nullptr) program->host_callback()->Call(hostcode::kMadeRunnable, task, nullptr);
      if (program->io_callback() != nullptr) program->io_callback()->Call(hostcode::kMadeRunnable, task, nullptr);
    }
  }

  void SetQueueState(MacTask* task, std::int32_t state) {
    std::lock_guard<std::mutex> st(state_lock_);
    SetQueueStateLocked(task, state);
  }

  void WaitOn(TaskEvent* event) {
    std::unique_ptr<TaskEvent> owned(event);
    MachineState& m = Machine();
    MacTask* task = m.task;
    if (task == nullptr || task == idle()) return;
    if (task->critical_depth > 0) ThrowMacError("Wait inside CRITICAL", internal::kWaitInCriticalCode);
    {
      std::lock_guard<std::mutex> st(state_lock_);
      DropPendingLocked(task);
      // A task that is to end waits no more: it ends at the switch asked for below.
      if (task->requested_state.load() != kRequestEnd) {
        event->task = task;
        pending_.push_back(owned.release());
        task->pending_event = event;
      }
    }
    internal::RequestUnlessEnding(task, kRequestWait);
    EnsureTaskLoop();  // the idle task checks the event at each time slice
    RequestSwitch();
  }

  void Wake(MacTask* task) {
    {
      std::lock_guard<std::mutex> st(state_lock_);
      WakeLocked(task);
    }
    RequestSwitch();
  }

  // Cancels the task's wait and puts it first in the ready list; the running task just
  // stays ready.
  void WakeLocked(MacTask* task) {
    if (task == idle()) return;
    DropPendingLocked(task);
    if (task->queue_state.load() == kQueueRunning) {
      internal::RequestUnlessEnding(task, kRequestYield);
      return;
    }
    RemoveFromListsLocked(task);
    task->queue_state = kQueueReady;
    ready_.push_front(task);
  }

  void IdleWait() {
    pulse_.Wait(kSchedIdleWait);
    NotifyDebugger(dvdebug::kNoteIdle, SchedulerIpArgument());
  }

  void PushContext(MacTask* task) {
    std::lock_guard<std::recursive_mutex> sw(switch_lock_);
    if (task->contexts.size() >= MacTask::kMaxContexts) {
      ThrowMacError("Host calls nested too deeply", kErrOutOfResources);
    }
    task->contexts.push_back(TaskContext{task->ip, task->sp, task->bp, task->completion, task->store_unit,
                                         task->pending_event, task->queue_state.load(),
                                         task->requested_state.load(), std::move(task->tries),
                                         task->user_stacks.size()});
    task->tries.clear();
    task->completion = nullptr;
    task->store_unit = nullptr;
    task->pending_event = nullptr;
  }

  void PopContext(MacTask* task) {
    std::lock_guard<std::recursive_mutex> sw(switch_lock_);
    if (task->contexts.empty()) return;
    TaskContext c = std::move(task->contexts.back());
    task->contexts.pop_back();
    while (task->user_stacks.size() > c.user_stacks) {
      ArenaFree(task->user_stacks.back().buffer);
      task->user_stacks.pop_back();
    }
    task->tries = std::move(c.tries);
    task->ip = c.ip;
    task->sp = c.sp;
    task->bp = c.bp;
    task->store_unit = c.store_unit;
    // A host's Terminate during the call (on the run-time thread, the call-back's nested
    // call of the task) left its wait here, which the call started without: the end and
    // that wait stay, so the task ends at its next switch and the host's wait is over.
    bool end_asked = task->completion != nullptr && task->requested_state.load() == kRequestEnd;
    if (!end_asked) task->completion = c.completion;
    std::lock_guard<std::mutex> st(state_lock_);
    task->pending_event = nullptr;
    SetQueueStateLocked(task, c.queue_state == kQueueRunning ? kQueueReady : c.queue_state);
    task->pending_event = c.pending_event;
    if (!end_asked) {
      task->requested_state = c.requested_state;
    } else if (task->queue_state.load() == kQueueWaiting) {
      SetQueueStateLocked(task, kQueueReady);  // waits no more: leaves its event or counter
    }
  }

  // Holds the switch lock while `work` changes a task that does not run: a host's call
  // into it. The task is kept from being chosen until then.
  template <typename Work>
  void WithTaskStopped(MacTask* task, Work work) {
    task->held = true;
    for (;;) {
      {
        std::lock_guard<std::recursive_mutex> sw(switch_lock_);
        if (Machine().task != task || !runloop_running_.load()) {
          task->held = false;
          work();
          return;
        }
      }
      RequestSwitch();
      std::this_thread::yield();
    }
  }

  void Forget(MacTask* task) {
    std::lock_guard<std::recursive_mutex> sw(switch_lock_);
    std::lock_guard<std::mutex> rq(run_queue_lock_);
    std::lock_guard<std::mutex> st(state_lock_);
    RemoveFromListsLocked(task);
    internal::LeaveCounterLocked(task);
    stopped_queue_.remove(task);
    for (auto it = pending_.begin(); it != pending_.end();) {
      if ((*it)->task == task) {
        delete *it;
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    task->pending_event = nullptr;
    for (TaskContext& c : task->contexts) c.pending_event = nullptr;
    task->queue_state = kQueueNotQueued;
    if (announced_ == task) announced_ = nullptr;
    if (Machine().task == task) SetCurrentTask(Machine(), idle());
    task->done_event.Set();
  }

  void StopRunLoop() {
    std::lock_guard<std::mutex> guard(threads_lock_);
    if (!runloop_running_.load()) return;
    stop_runloop_.store(true);
    (void)wake_.Release();
    runloop_ended_.Wait();
    if (runloop_.joinable()) runloop_.join();
    stop_runloop_.store(false);
  }

  // The calling thread becomes the run-time thread until nothing is left to run: no
  // thread is started, switched to and joined for a run whose host only waits for it.
  // False when "RUNLOOP" runs already; nothing is then run here.
  bool RunHere(MacTask* task) {
    {
      std::lock_guard<std::mutex> guard(threads_lock_);
      if (runloop_running_.load()) return false;
      if (runloop_.joinable()) runloop_.join();
      {
        std::lock_guard<std::mutex> rq(run_queue_lock_);
        Machine().run_state.store(kRunStateStopped);
      }
      runloop_ended_.Reset();
      runloop_running_.store(true);
      stop_runloop_.store(true);
    }
    MakeRunnable(task);
    RunLoop(false);
    // The wake-ups of the queued tasks were meant for a thread that did not wait for them.
    while (wake_.TryWait()) {
    }
    std::lock_guard<std::mutex> guard(threads_lock_);
    stop_runloop_.store(false);
    return true;
  }

  SString Info() {
    MachineState& m = Machine();
    m.switch_off.fetch_add(1);
    std::string text;
    {
      // The queue of tasks for a stopped run loop belongs to the run-queue lock.
      std::lock_guard<std::recursive_mutex> sw(switch_lock_);
      std::lock_guard<std::mutex> rq(run_queue_lock_);
      std::lock_guard<std::mutex> st(state_lock_);
      MacTask* current = m.task;
      if (current != nullptr && current != idle() && runloop_running_.load()) {
        text += "RUNNING\r\n" + current->name + "\r\n";
      }
      auto list = [&text](const char* heading, const std::list<MacTask*>& tasks) {
        if (tasks.empty()) return;
        text += heading;
        for (MacTask* t : tasks) text += t->name + "\r\n";
      };
      list("ACTIVE\r\n", ready_);
      list("SLEEPING\r\n", waiting_);
      list("WAITING\r\n", stopped_queue_);
    }
    m.switch_off.fetch_sub(1);
    if (!text.empty()) text.insert(0, "DURVO TASK INFO\r\n");
    return SString(text.c_str(), static_cast<int>(text.size()));
  }

  std::mutex& sync_call_lock() { return sync_call_lock_; }
  std::mutex& state_lock() { return state_lock_; }

  // Takes a ready task into the waiting list (a counter's wait). REQUIRES: state-list lock.
  void ReadyToWaitingLocked(MacTask* task) {
    if (task->queue_state.load() == kQueueReady) {
      RemoveFromListsLocked(task);
      task->queue_state = kQueueWaiting;
      waiting_.push_back(task);
    }
  }

  // Gives the task the completion object and asks it to end; false when it has one
  // already or is not queued (never started, or ended).
  bool Terminate(MacTask* task, CompletionWait* wait) {
    {
      std::lock_guard<std::recursive_mutex> sw(switch_lock_);
      std::lock_guard<std::mutex> rq(run_queue_lock_);
      // A task queued for the stopped run-time thread is live, though in no list yet.
      bool queued = std::find(stopped_queue_.begin(), stopped_queue_.end(), task) != stopped_queue_.end();
      if (task->completion != nullptr || (task->queue_state.load() == kQueueNotQueued && !queued)) return false;
      // A host's call is in progress, with a nested call of the task inside it: refused as
      // for that host's call alone.
      if (std::any_of(task->contexts.begin(), task->contexts.end(),
                      [](const TaskContext& c) { return c.completion != nullptr; })) {
        return false;
      }
      task->completion = wait;
      task->requested_state = kRequestEnd;
    }
    if (task->queue_state.load() == kQueueWaiting) {
      std::lock_guard<std::mutex> st(state_lock_);
      if (task->queue_state.load() == kQueueWaiting) {
        DropPendingLocked(task);
        RemoveFromListsLocked(task);
        task->queue_state = kQueueReady;
        ready_.push_front(task);
      }
    }
    RequestSwitch();
    return true;
  }

 private:
  // -- lists (state-list lock held)

  void DropPendingLocked(MacTask* task) {
    internal::LeaveCounterLocked(task);
    if (task->pending_event == nullptr) return;
    pending_.remove(task->pending_event);
    delete task->pending_event;
    task->pending_event = nullptr;
  }

  void RemoveFromListsLocked(MacTask* task) {
    std::int32_t old = task->queue_state.load();
    if (old == kQueueReady) ready_.remove(task);
    if (old == kQueueWaiting) waiting_.remove(task);
  }

  void SetQueueStateLocked(MacTask* task, std::int32_t state) {
    if (task == idle()) return;
    if (task->queue_state.load() == kQueueWaiting) DropPendingLocked(task);
    RemoveFromListsLocked(task);
    task->queue_state = state;
    if (state == kQueueReady) ready_.push_back(task);
    if (state == kQueueWaiting) waiting_.push_back(task);
  }

  // Events of waiting tasks (not those a host call put aside) that are over make their
  // tasks ready; the outgoing task just stays ready.
  void CheckEventsLocked(MacTask* outgoing) {
    std::vector<TaskEvent*> fired;
    for (TaskEvent* e : pending_) {
      if (e->task != nullptr && e->task->pending_event == e && e->Check()) fired.push_back(e);
    }
    for (TaskEvent* e : fired) {
      MacTask* task = e->task;
      if (task == outgoing) {
        internal::RequestUnlessEnding(task, kRequestYield);
      } else if (task->queue_state.load() == kQueueWaiting) {
        SetQueueStateLocked(task, kQueueReady);
      }
    }
  }

  // LoadTask of the scheduler: the machine's registers, no pending event, running.
  void LoadForRun(MacTask* task) {
    LoadTask(task);
    std::lock_guard<std::mutex> st(state_lock_);
    DropPendingLocked(task);
    if (task != idle()) task->queue_state = kQueueRunning;
    // A task that a host terminated while it waited ends before its next instruction.
    if (task->requested_state.load() == kRequestEnd) {
      Machine().run_state.store(kRunStateSwitchRequested);
    } else {
      task->requested_state = kRequestYield;
    }
  }

  bool Switch() {
    MachineState& m = Machine();
    MacTask* outgoing = m.task != nullptr ? m.task : idle();
    std::int32_t request = outgoing->requested_state.load();
    bool must_leave = request == kRequestWait || request == kRequestEnd;
    // Inside the nested loops of a throw's unwinding only the end of the task leaves.
    if (stopping_.load() || (m.nested_runs > 0 && request == kRequestEnd)) return true;
    if (m.nested_runs > 0 || (m.switch_off.load() > 0 && !must_leave)) {
      std::lock_guard<std::mutex> rq(run_queue_lock_);
      if (m.run_state.load() < kRunStateStopped) m.run_state.store(kRunStateRunning);
      return false;
    }

    std::unique_lock<std::recursive_mutex> sw(switch_lock_);
    outgoing->done_event.Reset();
    switch_done_.Reset();
    SaveTask();
    bool events_pending;
    {
      std::lock_guard<std::mutex> st(state_lock_);
      events_pending = !pending_.empty();
      if (events_pending) CheckEventsLocked(outgoing);
      request = outgoing->requested_state.load();
      // A task that ends while it set up a wait (the end was asked for first) leaves the
      // event or counter behind it, so that nothing wakes the ended task.
      if (request == kRequestEnd && outgoing->contexts.empty()) DropPendingLocked(outgoing);
      if (outgoing != idle()) {
        SetQueueStateLocked(outgoing, request == kRequestEnd    ? kQueueNotQueued
                                      : request == kRequestWait ? kQueueWaiting
                                                                : kQueueReady);
      }
    }

    MacTask* next = idle();
    bool nothing_to_run = false;
    {
      std::lock_guard<std::mutex> rq(run_queue_lock_);
      std::lock_guard<std::mutex> st(state_lock_);
      // Tasks queued while the thread was stopped join the others.
      while (!stopped_queue_.empty()) {
        stopped_queue_.front()->queue_state = kQueueReady;
        ready_.push_back(stopped_queue_.front());
        stopped_queue_.pop_front();
      }
      for (auto it = ready_.begin(); it != ready_.end(); ++it) {
        if (!(*it)->held.load()) {
          next = *it;
          ready_.erase(it);
          next->queue_state = kQueueRunning;
          break;
        }
      }
      if (next == idle() && !events_pending) {
        m.run_state.store(kRunStateStopped);
        nothing_to_run = true;
      } else if (m.run_state.load() < kRunStateStopped) {
        m.run_state.store(kRunStateRunning);
      }
    }
    LoadForRun(next);

    bool ended = request == kRequestEnd && outgoing != idle();
    CompletionWait* completion = nullptr;
    bool call_ended = false;
    if (ended) {
      // A BEGCRIT the task left open must not stop every other task for good.
      if (outgoing->critical_depth > 0) {
        m.switch_off.fetch_sub(outgoing->critical_depth);
        outgoing->critical_depth = 0;
      }
      call_ended = !outgoing->contexts.empty();
      completion = outgoing->completion;
      outgoing->completion = nullptr;
      PopContext(outgoing);
      // The ended call's store is no longer served: the unit goes with its host.
      qvtdb::StoreUnit::ServeOnThisThread(next->store_unit);
      if (completion != nullptr) completion->Signal();
    }
    bool announce = m.debugger != nullptr && next != idle() && next != announced_;
    if (announce) announced_ = next;
    switch_done_.Set();
    sw.unlock();

    // Call-backs without the switch lock: a host may call ExecAt or Terminate from them.
    if (announce) {
      bool stepping = SSTOff();
      NotifyDebugger(dvdebug::kNoteModuleLoaded, SchedulerIpArgument());
      if (stepping) SSTOn();
    }
    if (ended && call_ended) {
      // The end of a host's call is no end of the task: the task goes on with what it
      // was doing, and 4155 is not sent.
      outgoing->done_event.Set();
    } else if (ended) {
      ScriptProgram* program = outgoing->program;
      bool owned = outgoing->owned_by_runtime;
      if (completion != nullptr || owned) {
        // Somebody waits for this end, or the run time frees the task: the answer cannot
        // take it over, and the waiter always learns of the end.
        OfferTaskEnded(program, outgoing);
        outgoing->done_event.Set();
        if (owned) FreeStartedTask(outgoing);
      } else if (OfferTaskEnded(program, outgoing) == 0) {
        outgoing->done_event.Set();
      }
    } else {
      outgoing->done_event.Set();
    }
    return nothing_to_run;
  }

  static std::intptr_t OfferTaskEnded(ScriptProgram* program, MacTask* task) {
    if (program == nullptr) return 0;
    std::intptr_t answer = 0;
    if (program->host_callback() != nullptr) answer = program->host_callback()->Call(hostcode::kTaskEnded, task, nullptr);
    if (answer == 0 && program->io_callback() != nullptr) {
      answer = program->io_callback()->Call(hostcode::kTaskEnded, task, nullptr);
    }
    return answer;
  }

  // A task a script started has ended: its handle rows and the task go. The module it
  // was started in stays loaded with the use the start took: modules live by their use
  // count, which only UNLOAD lowers, so the program can still call into the module (its
  // program's end frees it).
  void FreeStartedTask(MacTask* task) {
    try {
      Handles().ReleaseTaskHandles(task);
      if (task->handle != 0) Handles().FreeHandle(task->handle, kHandleTask);
    } catch (const QVTError&) {
      // A row that is already gone.
    }
    Forget(task);
    delete task;
  }

  // On a thread of its own the loop sleeps until a host queues a task; run on a host's
  // thread it runs what is queued and ends.
  void RunLoop(bool own_thread) {
    if (own_thread) SetThreadName("RUNLOOP");
    runloop_id_.store(std::this_thread::get_id());
    MachineState& m = Machine();
    for (;;) {
      if (own_thread) wake_.Wait();
      // Taken before the switch lock, as RunTaskToEnd on this thread takes it again.
      const RunGate gate;
      MacTask* task = nullptr;
      {
        // Taken from the queue and made current under the switch lock in one step, so
        // that TaskInfo, which holds that lock, never misses a task on its way in.
        std::lock_guard<std::recursive_mutex> sw(switch_lock_);
        {
          std::lock_guard<std::mutex> rq(run_queue_lock_);
          if (!stopped_queue_.empty()) {
            task = stopped_queue_.front();
            stopped_queue_.pop_front();
          }
        }
        if (stopping_.load() || (task == nullptr && stop_runloop_.load())) break;
        if (task == nullptr) continue;  // the switch took it into the ready list already
        m.scheduler = this;
        m.run_state.store(kRunStateRunning);
        LoadForRun(task);  // a task terminated while it was queued asks for a switch at once
      }
      NotifyDebugger(dvdebug::kNoteRunStarted, SchedulerIpArgument());
      RunDispatch();
      {
        std::lock_guard<std::recursive_mutex> sw(switch_lock_);
        SaveTask();
      }
      NotifyDebugger(dvdebug::kNoteRunStopped, SchedulerIpArgument());
    }
    runloop_id_.store(std::thread::id());
    runloop_running_.store(false);
    runloop_ended_.Set();
  }

  void TaskLoop() {
    SetThreadName("TASKLOOP");
    while (taskloop_stop_.Wait(kSchedTimeSlice) != platform::WaitResult::kSignalled) {
      std::lock_guard<std::mutex> rq(run_queue_lock_);
      MachineState& m = Machine();
      if (m.run_state.load() < kRunStateStopped) {
        m.run_state.store(kRunStateSwitchRequested);
        pulse_.Pulse();
      }
    }
  }

  // At unload: both threads are asked to stop and stop at their next safe point; a
  // run-time thread stuck in a host call-back is left to the end of the process.
  void StopThreads() {
    stopping_.store(true);
    taskloop_stop_.Set();
    std::thread ticker;
    {
      std::lock_guard<std::mutex> guard(taskloop_lock_);
      ticker = std::move(taskloop_);
    }
    if (ticker.joinable()) ticker.join();
    if (runloop_running_.load()) {
      Machine().run_state.store(kRunStateSwitchRequested);
      pulse_.Pulse();
      (void)wake_.Release();
      if (runloop_ended_.Wait(kSchedStopWait) != platform::WaitResult::kSignalled) {
        runloop_.detach();
        return;
      }
    }
    if (runloop_.joinable()) runloop_.join();
  }

  std::unique_ptr<MacTask> idle_;
  std::mutex sync_call_lock_;
  std::recursive_mutex switch_lock_;
  std::mutex run_queue_lock_;
  std::mutex state_lock_;
  std::mutex threads_lock_;
  std::mutex taskloop_lock_;  // EnsureTaskLoop; apart from threads_lock_, which RUNLOOP's end waits under
  std::list<MacTask*> ready_;
  std::list<MacTask*> waiting_;
  std::list<MacTask*> stopped_queue_;
  std::list<TaskEvent*> pending_;
  MacTask* announced_ = nullptr;  // switch lock
  platform::Semaphore wake_{0, 10000};
  platform::Event pulse_{platform::EventMode::kAutoReset};
  platform::Event switch_done_{platform::EventMode::kManualReset};
  platform::Event runloop_ended_{platform::EventMode::kManualReset};
  platform::Event taskloop_stop_{platform::EventMode::kManualReset};
  std::thread runloop_;
  std::thread taskloop_;
  std::atomic<bool> runloop_running_{false};
  std::atomic<bool> taskloop_started_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> stop_runloop_{false};  // RunMacro: RUNLOOP ends once it is idle
  std::atomic<std::thread::id> runloop_id_{};
};


Scheduler& Sched() {
  static Scheduler scheduler;
  return scheduler;
}

// "NAME" gets ".DX"; a name whose last part has an extension stays.
std::string SchedulerWithExtension(std::string file) {
  std::size_t slash = file.find_last_of("\\/:");
  std::size_t dot = file.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) file += ".DX";
  return file;
}

}  // namespace

namespace internal {
std::mutex& SyncCallLock() { return Sched().sync_call_lock(); }
void HoldAndRun(MacTask* task, const std::function<void()>& work) { Sched().WithTaskStopped(task, work); }
MacTask* IdleTask() { return Sched().idle(); }
std::mutex& StateListLock() { return Sched().state_lock(); }
void WakeLocked(MacTask* task) { Sched().WakeLocked(task); }
void ReadyToWaitingLocked(MacTask* task) { Sched().ReadyToWaitingLocked(task); }
bool TerminateTask(MacTask* task, CompletionWait* wait) { return Sched().Terminate(task, wait); }
bool SchedulerCanSuspendTask() {
  MachineState& m = Machine();
  return m.scheduler == &Sched() && m.nested_runs == 0 && Sched().OnRunLoop();
}
}  // namespace internal

void EnsureRunTimeThreads() { Sched().EnsureThreads(); }
bool IsRunTimeThread() { return Sched().OnRunLoop(); }
void MakeRunnable(MacTask* task) { Sched().MakeRunnable(task); }
void SetQueueState(MacTask* task, std::int32_t state) { Sched().SetQueueState(task, state); }
void WaitOnEvent(TaskEvent* event) { Sched().WaitOn(event); }
void WaitForTime(std::int64_t tenths) {
  std::int64_t ms = tenths > 0 ? tenths * 100 : 0;
  WaitOnEvent(new TimerEvent(platform::TickCount64() + static_cast<std::uint64_t>(ms)));
}
void WakeTask(MacTask* task) { Sched().Wake(task); }
bool TaskSwitch() { return Sched().SwitchTask(); }
void IdleWait() { Sched().IdleWait(); }
void PushContext(MacTask* task) { Sched().PushContext(task); }
void PopContext(MacTask* task) { Sched().PopContext(task); }
void ForgetTask(MacTask* task) { Sched().Forget(task); }
void StopRunTimeThread() { Sched().StopRunLoop(); }
bool RunTasksHere(MacTask* task) { return Sched().RunHere(task); }
SString TaskInfo() { return Sched().Info(); }

MacTask* NewTaskInProgram(ScriptProgram* program, std::string file, std::string_view function,
                          std::string_view read_as, std::span<const std::uint8_t> image) {
  MacTask* current = Machine().task;
  if (file.empty() && current != nullptr && current != Sched().idle()) file = current->name;
  file = SchedulerWithExtension(file);
  std::optional<std::span<const std::uint8_t>> bytes;
  if (!image.empty()) bytes = image;
  LoadModule(program, file, bytes, nullptr,
             read_as.empty() ? std::string() : SchedulerWithExtension(std::string(read_as)));
  try {
    SAddr entry = FindEntryOrFail(program, function);
    auto task = std::make_unique<MacTask>(program, MacTask::kStartedTaskCells);
    task->name = file;
    task->PointStartCode(entry, false);
    // The function's result cell: a function with a value writes it below its frame,
    // so the started task's stack begins with one empty cell for it.
    std::memset(&task->StackCell(0), 0, sizeof(StackVal));
    task->StackCell(0).MakeString();
    task->sp += 16;
    return task.release();
  } catch (...) {
    UnloadModule(program, file);
    throw;
  }
}

MacTask* NewTaskWithProgram(std::string file, std::string_view function, std::string_view read_as,
                            std::span<const std::uint8_t> image) {
  auto program = std::make_unique<ScriptProgram>(nullptr);
  MacTask* task = NewTaskInProgram(program.get(), std::move(file), function, read_as, image);
  task->owned_program.reset(program.release());
  return task;
}

}  // namespace dvrun
