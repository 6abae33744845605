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
#include "Qvtdb/tables/store_unit.h"
#include "dvcommon/host_codes.h"
#include "platform/base/text_or_empty.h"

namespace dvrun {

namespace {



// True when the task is in no run: new, or its run has ended. Its stack holds nothing
// that a call must keep.
bool TaskAtRest(const MacTask& task) {
  return task.queue_state.load() == kQueueNotQueued && task.contexts.empty();
}

// Points the task at a host call of `entry`: the context is saved, the start code calls
// the entry and ends the call. The call's frame lies in the task's stack as a script's
// call would: above what a run in progress keeps there (a task stopped while its SP was
// in a user stack goes on from the task-stack cell that SP left), from the first cell
// for a task at rest, which leaves no user stack of its last run behind. The cell below
// the call becomes the result cell.
StackVal* PrepareHostCall(MacTask& task, SAddr entry) {
  if (TaskAtRest(task)) {
    task.DropUserStacks();
    task.sp = task.stack_base();
  }
  SAddr result_at = task.sp;
  bool in_task_stack = result_at >= task.stack_base() && result_at < task.stack_end();
  if (!in_task_stack && !task.user_stacks.empty()) result_at = task.user_stacks.front().saved_sp + 16;
  if (result_at < task.stack_base() || std::int64_t{result_at} + 2 * 16 > task.stack_end()) {
    ThrowMacError(kTextStackOverflow, kErrOutOfResources);
  }
  task.error_state = 0;
  task.error_text.Clear();
  task.failed = false;
  PushContext(&task);
  // Tables the call changes join the store the calling thread has open (it waits).
  task.store_unit = qvtdb::StoreUnit::OnThisThread();
  task.PointStartCode(entry, true);
  task.ip = task.start_code();
  auto* result = reinterpret_cast<StackVal*>(ArenaBase() + result_at);
  std::memset(static_cast<void*>(result), 0, sizeof *result);
  result->MakeString();
  task.sp = result_at + 16;
  return result;
}

// The function at `entry` of the program, which takes no parameters: a host call has no
// argument cells to give it.
const NamedEntry& CallableEntry(ScriptProgram* program, SAddr entry) {
  const NamedEntry* named = FindEntryAt(program, entry);
  if (named == nullptr) ThrowMacError(kTextSymbolNotFound, kErrSymbolNotFound, "(no function of the program)");
  if (named->parameter_count > 0) {
    ThrowMacError("Function takes parameters : ", kErrSymbolNotFound, named->name);
  }
  return *named;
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
  ClearRunResult();
  task_.reset();
  program_.reset();
}

SAddr MacMacro::FindFunction(const char* name) { return FindEntry(program_.get(), platform::TextOrEmpty(name)); }

void MacMacro::Run(const char* name, CallMeBack* io) {
  program_->set_io_callback(io);
  SAddr entry = FindFunction(name);
  if (entry == 0) return;
  const NamedEntry& named = CallableEntry(program_.get(), entry);
  EnsureRunTimeThreads();
  MacTask* task = task_.get();
  internal::HoldAndRun(task, [&] {
    if (TaskAtRest(*task)) {
      // A function with a value writes it below its frame, as for a script's call: the
      // stack begins with an empty result cell.
      ClearRunResult();
      StackVal result;
      std::memset(static_cast<void*>(&result), 0, sizeof result);
      task->Start(entry, std::span<const StackVal>(&result, 1));
      task->StackCell(0).MakeString();
      run_result_is_string_ = named.result_type == dvcommon::TypeCode::kString;
    }
    task->PointStartCode(entry, true);
  });
  MakeRunnable(task);
}

// The STRING that the last run left in its result cell, which nobody reads. Calls made
// since lie above that cell.
void MacMacro::ClearRunResult() {
  if (run_result_is_string_) task_->StackCell(0).string().Clear();
  run_result_is_string_ = false;
}

StackVal* MacMacro::ExecAt(SAddr entry) {
  (void)CallableEntry(program_.get(), entry);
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
        if (TaskAtRest(*task)) ClearRunResult();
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
    if (box != nullptr) box->Call(hostcode::kErrorBox, const_cast<char*>(task->error_text.GetData()), nullptr);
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
  // The store this thread serves now, served again after the call.
  qvtdb::StoreUnit* const served = qvtdb::StoreUnit::ServeOnThisThread(nullptr);
  qvtdb::StoreUnit::ServeOnThisThread(served);
  MacTask* task = task_.get();
  if (TaskAtRest(*task)) ClearRunResult();
  StackVal* result = PrepareHostCall(*task, entry);
  task->requested_state = kRequestNone;
  RunTaskToEnd(*task);
  bool failed = task->failed || task->error_state > 0;
  PopContext(task);  // puts the request back, unless a host asked for the end meanwhile
  m.scheduler = scheduler;
  if (interrupted != nullptr) LoadTask(interrupted);
  qvtdb::StoreUnit::ServeOnThisThread(served);
  m.run_state.store(run_state);
  // The end a host asked for during the call is the next switch's, as it would have been
  // without the call.
  if (task->requested_state.load() == kRequestEnd && task->completion != nullptr) RequestSwitch();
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

bool RunMacro(SString file, SString function, CallMeBack* io, std::string_view read_as, const RunMacroStart& start) {
  const bool on_calling_thread = start.on_calling_thread;
  if (!on_calling_thread) EnsureRunTimeThreads();
  std::unique_ptr<MacTask> task(
      NewTaskWithProgram(std::string(file.View()), std::string(function.View()), read_as, start.image));
  if (io != nullptr) task->owned_program->set_io_callback(io);
  task->handle = Handles().AllocHandleFor(task.get(), kHandleTask, task.get());
  CompletionWait wait;
  task->completion = &wait;
  if (!on_calling_thread || !RunTasksHere(task.get())) {
    EnsureRunTimeThreads();
    MakeRunnable(task.get());
  }
  // Run here, the task has ended unless it waits for what nothing will bring; the wait
  // then lasts, as it would for "RUNLOOP".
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
