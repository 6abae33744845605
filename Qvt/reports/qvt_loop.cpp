// The record run's thread: the command and state machine.
#include "Qvt/reports/qvt_loop.h"

#include <chrono>
#include <thread>

#include "Qvt/reports/loop_control.h"
#include "Qvtcom/base/thread_name.h"

namespace {

std::mutex livingMutex;
std::condition_variable livingChanged;
int livingLoops = 0;  // guarded by livingMutex

constexpr auto kWaitTick = std::chrono::milliseconds(500);

// Set by a loop's thread for as long as it runs: the run object's calls on that thread
// reach the loop without its lock. Initial-exec, as the string space's block cache: asked
// twice a record, and a shared library's thread-local otherwise costs a __tls_get_addr
// call each time. The library is linked by the programs that run reports, never loaded
// only by dlopen, so its thread data lies in the static TLS block.
__attribute__((tls_model("initial-exec"))) thread_local CQVTLoop* loopOfThisThread = nullptr;

}  // namespace

CQVTLoop::CQVTLoop() = default;
CQVTLoop::~CQVTLoop() = default;

void CQVTLoop::Start() {
  if (started_) return;
  started_ = true;
  {
    std::lock_guard<std::mutex> lock(livingMutex);
    ++livingLoops;
  }
  std::thread([this] { ThreadMain(); }).detach();
}

int CQVTLoop::LivingLoops() {
  std::lock_guard<std::mutex> lock(livingMutex);
  return livingLoops;
}

void CQVTLoop::WaitForAllEnded() {
  std::unique_lock<std::mutex> lock(livingMutex);
  livingChanged.wait(lock, [] { return livingLoops == 0; });
}

CQVTLoop* CQVTLoop::OfThisThread() { return loopOfThisThread; }

void CQVTLoop::ThreadMain() {
  SetThreadName("QVTLOOP");
  loopOfThisThread = this;
  Run();
  loopOfThisThread = nullptr;
  // The run object may outlive the loop (a window still shows it): it must not reach
  // the loop any more. Then the loop lets go of its share, which may free the run.
  if (run_) run_->LoopEnded();
  run_.reset();
  delete this;
  std::lock_guard<std::mutex> lock(livingMutex);
  --livingLoops;
  livingChanged.notify_all();
}

int CQVTLoop::SetCommand(LoopCommand command) {
  LoopCommand current = command_.load(std::memory_order_acquire);
  for (;;) {
    const LoopState state = state_.load(std::memory_order_acquire);
    if (state == LoopState::Finished || state == LoopState::Aborted) return 1;
    if (current == LoopCommand::Finish || current == LoopCommand::Abort) return 1;
    if (current == command ||
        command_.compare_exchange_weak(current, command, std::memory_order_acq_rel,
                                       std::memory_order_acquire))
      return 1;
  }
}

LoopCommand CQVTLoop::GetCommand() const { return command_.load(std::memory_order_acquire); }

LoopState CQVTLoop::GetState() const { return state_.load(std::memory_order_acquire); }

void CQVTLoop::SetState(LoopState state) { state_.store(state, std::memory_order_release); }

LoopCommand CQVTLoop::SetStateTakeCommand(LoopState state) {
  // Stored before the command is read: a command given after the state was set is seen
  // at the next step, as one given while a lock was held would be.
  state_.store(state, std::memory_order_seq_cst);
  return command_.load(std::memory_order_seq_cst);
}

bool CQVTLoop::IsWaiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

void CQVTLoop::WaitForResume() {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_ = true;
  while (!resumed_) {
    if (!resumeEvent_.wait_for(lock, kWaitTick, [this] { return resumed_; })) {
      lock.unlock();
      OnWaitTick();
      lock.lock();
    }
  }
  resumed_ = false;
  waiting_ = false;
}

void CQVTLoop::Resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resumed_ = true;
    resumeEvent_.notify_one();
  }
  std::this_thread::yield();
}

void CQVTLoop::ReportReadKey() {
  if (run_) run_->OnRecordRead(SString());
}

void CQVTLoop::ReportFoundKey() {
  if (run_) run_->OnRecordFound(SString());
}

int CQVTLoop::Run() {
  // Without a run object nobody would hear of the run: it ends at once.
  if (!run_) return 0;
  QVTLoopControlWnd& run = *run_;
  const int begin = run.BeginRun();
  if (begin == 0) {
    Cleanup();
    return 0;
  }
  if (begin == 1) {
    WaitForResume();
    run.OnLoopStart();
    AfterStart();
    // Only this thread sets the state: it keeps a copy of its own, which saves taking the
    // lock to read it back with every record.
    LoopState state = GetState();
    for (;;) {
      LoopCommand command = GetCommand();
      if (command != LoopCommand::Finish && command != LoopCommand::Abort) OnWaitTick();
      bool stepped = true;
      switch (command) {
        case LoopCommand::Pause: state = LoopState::Paused; break;
        case LoopCommand::First: state = ReadFirst(); break;
        case LoopCommand::Last: state = ReadLastRecord(); break;
        case LoopCommand::Goto: state = ReadGoto(); break;
        case LoopCommand::Next: state = ReadNext(); break;
        case LoopCommand::Previous: state = ReadPrevious(); break;
        case LoopCommand::DeleteNext: state = DeleteAndReadNext(); break;
        default: stepped = false; break;
      }
      command = stepped ? SetStateTakeCommand(state) : GetCommand();
      if (command == LoopCommand::Finish) {
        if (state != LoopState::Aborted) {
          state = LoopState::Finished;
          SetState(state);
        }
        break;
      }
      if (command == LoopCommand::Abort) {
        state = LoopState::Aborted;
        SetState(state);
        break;
      }
      bool wait = true;
      switch (state) {
        case LoopState::Paused: run.OnLoopPaused(); break;
        case LoopState::NoNext: run.OnNoNextRecord(); break;
        case LoopState::NoPrevious: run.OnNoPreviousRecord(); break;
        case LoopState::NothingRead: run.OnNothingRead(); break;
        case LoopState::NoSortIndex: run.OnSortIndexFault(); break;
        case LoopState::Skipped: run.OnRecordSkipped(); break;
        case LoopState::Read: {
          wait = false;
          ReportReadKey();
          const int test = TestRecord();
          if (test == 1) {
            ReportFoundKey();
            state = LoopState::Ready;
            SetState(state);
            run.OnRecordReady();
          } else if (test < 0) {
            state = LoopState::Aborted;
            SetState(state);
            run.OnTestAborted();
            // A negative test ends the run even when its run class did not abort it
            // itself; otherwise the next read would overwrite the state and go on.
            SetCommand(LoopCommand::Abort);
          } else if (command == LoopCommand::First || command == LoopCommand::DeleteNext) {
            SetCommand(LoopCommand::Next);
          } else if (command == LoopCommand::Last) {
            SetCommand(LoopCommand::Previous);
          }
          break;
        }
        default: goto end;  // Finished, Aborted, Ready: the work left no reader to run
      }
      if (wait) WaitForResume();
    }
  }
end:
  if (GetState() == LoopState::Aborted)
    run.OnLoopAborted();
  else
    run.OnLoopFinished();
  Cleanup();
  return 0;
}
