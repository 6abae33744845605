// MacMacro and RunMacro over the scheduler.
#include "Dvrun/host/mac_macro.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine.h"
#include "Dvrun/tasks/completion_wait.h"
#include "Dvrun/tasks/handle_table.h"
#include "Dvrun/tasks/scheduler.h"
#include "Dvrun/tasks/scheduler_internal.h"
#include "Dvrun/tasks/task_runner.h"
#include "platform/text_or_empty.h"

namespace dvrun {

namespace {

constexpr int kMacroCodeErrorBox = 4126;


// Points the task at a host call of `entry`: the context is saved, the start code calls
// the entry and ends the call, and the cell at the saved SP becomes the result cell.
StackVal* PrepareHostCall(MacTask& task, SAddr entry) {
  if (task.sp + 2 * 16 > task.stack_end()) ThrowMacError(kTextStackOverflow, kErrOutOfResources);
  task.error_state = 0;
  task.error_text.Clear();
  task.failed = false;
  PushContext(&task);
  task.PointStartCode(entry, true);
  task.ip = task.start_code();
  auto* result = reinterpret_cast<StackVal*>(ArenaBase() + task.sp);
  std::memset(result, 0, sizeof *result);
  result->MakeString();
  task.sp += 16;
  return result;
}

}  // namespace

MacMacro::MacMacro(SString program_name, std::optional<std::span<const std::uint8_t>> image, CallMeBack* host)
    : program_(std::make_unique<ScriptProgram>(host)) {
  std::string name(program_name.View());
  LoadModule(program_.get(), name, image, host);
  task_ = std::make_unique<MacTask>(program_.get(), MacTask::kHostTaskCells);
  task_->name = name;
  try {
    task_->handle = Handles().AllocHandleFor(task_.get(), kHandleTask, task_.get());
  } catch (...) {
    task_.reset();
    throw;
  }
}

MacMacro::~MacMacro() {
  // The switch that ended the task may still be busy with it (4155 goes out just before
  // the end is marked); a host deleting from inside its 4155 answer runs on the run-time
  // thread and has taken the task over.
  if (task_->scheduled.load() && !IsRunTimeThread()) WaitPumping(task_->done_event);
  try {
    if (task_->handle != 0) Handles().FreeHandle(task_->handle, kHandleTask);
  } catch (const QVTError&) {
    // The row went with the table already.
  }
  Handles().ReleaseTaskHandles(task_.get());
  ForgetTask(task_.get());
  task_.reset();
  program_.reset();
}

SAddr MacMacro::FindFunction(const char* name) { return FindEntry(program_.get(), platform::TextOrEmpty(name)); }

void MacMacro::Run(const char* name, CallMeBack* io) {
  program_->set_io_callback(io);
  SAddr entry = FindFunction(name);
  if (entry == 0) return;
  EnsureRunTimeThreads();
  MacTask* task = task_.get();
  internal::HoldAndRun(task, [&] {
    if (task->queue_state.load() == kQueueNotQueued && task->contexts.empty()) task->Start(entry);
    task->PointStartCode(entry, true);
  });
  MakeRunnable(task);
}

StackVal* MacMacro::ExecAt(SAddr entry) {
  const NamedEntry* named = FindEntryAt(program_.get(), entry);
  if (named == nullptr) ThrowMacError(kTextSymbolNotFound, kErrSymbolNotFound, "(no function of the program)");
  if (named->parameter_count > 0) {
    ThrowMacError("Function takes parameters : ", kErrSymbolNotFound, named->name);
  }
  if (IsRunTimeThread()) return ExecNested(entry);
  EnsureRunTimeThreads();
  MacTask* task = task_.get();
  CompletionWait wait;
  StackVal* result = nullptr;
  {
    std::lock_guard<std::mutex> sync(internal::SyncCallLock());
    std::optional<QVTMacError> refused;
    internal::HoldAndRun(task, [&] {
      try {
        result = PrepareHostCall(*task, entry);
        task->completion = &wait;
      } catch (const QVTMacError& e) {
        refused.emplace(e);
      }
    });
    if (refused) throw *refused;
    MakeRunnable(task);
  }
  wait.Wait();
  WaitPumping(task->done_event);
  if (task->error_state > 0) {
    CallMeBack* box = program_->io_callback() != nullptr ? program_->io_callback() : program_->host_callback();
    if (box != nullptr) box->Call(kMacroCodeErrorBox, const_cast<char*>(task->error_text.GetData()), nullptr);
  }
  last_call_failed_ = task->failed || task->error_state > 0;
  // A failed call must not look like a result: INT 0 and no string.
  if (last_call_failed_) std::memset(static_cast<void*>(result), 0, sizeof *result);
  return result;
}

// A call-back on the run-time thread calls a script function: the call runs right here
// in a nested dispatch loop, and the interrupted task goes on afterwards.
StackVal* MacMacro::ExecNested(SAddr entry) {
  MachineState& m = Machine();
  SaveTask();
  MacTask* interrupted = m.task;
  TaskScheduler* scheduler = m.scheduler;
  std::int32_t run_state = m.run_state.load();
  MacTask* task = task_.get();
  StackVal* result = PrepareHostCall(*task, entry);
  std::int32_t requested = task->requested_state.load();
  task->requested_state = kRequestNone;
  RunTaskToEnd(*task);
  bool failed = task->failed || task->error_state > 0;
  PopContext(task);
  task->requested_state = requested;
  m.scheduler = scheduler;
  if (interrupted != nullptr) LoadTask(interrupted);
  m.run_state.store(run_state);
  last_call_failed_ = failed;
  if (failed) std::memset(static_cast<void*>(result), 0, sizeof *result);
  return result;
}

SString MacMacro::ExecAtS(SAddr entry) {
  StackVal* cell = ExecAt(entry);
  if (last_call_failed_) return SString();
  SString result = std::move(cell->string());
  cell->string().~SString();
  cell->MakeString();
  return result;
}

StackVal* MacMacro::GetStack() { return reinterpret_cast<StackVal*>(ArenaBase() + task_->sp); }

void MacMacro::Terminate() {
  MacTask* task = task_.get();
  if (IsRunTimeThread()) {
    task->requested_state = kRequestEnd;
    RequestSwitch();
    return;
  }
  CompletionWait wait;
  if (!internal::TerminateTask(task, &wait)) return;
  wait.Wait();
  WaitPumping(task->done_event);
}

bool RunMacro(SString file, SString function, CallMeBack* io) {
  EnsureRunTimeThreads();
  std::unique_ptr<MacTask> task(NewTaskWithProgram(std::string(file.View()), std::string(function.View())));
  if (io != nullptr) task->owned_program->set_io_callback(io);
  task->handle = Handles().AllocHandleFor(task.get(), kHandleTask, task.get());
  CompletionWait wait;
  task->completion = &wait;
  MakeRunnable(task.get());
  wait.Wait();
  WaitPumping(task->done_event);
  bool ok = !task->failed && task->error_state == 0;
  StopRunTimeThread();
  task->StackCell(0).string().Clear();  // the function's result, which nobody reads
  try {
    Handles().FreeHandle(task->handle, kHandleTask);
  } catch (const QVTError&) {
    // Nothing to free.
  }
  Handles().ReleaseTaskHandles(task.get());
  ForgetTask(task.get());
  return ok;
}

}  // namespace dvrun
