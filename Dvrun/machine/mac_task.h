// MacTask: one script task with its own stack and saved registers, and the per-task
// state that the machine, the exceptions and the error reports use (user stacks, try
// records, markers, error state). The scheduler's queues, events and waits build on it.
// A task is used by the run-time thread; hosts create and delete it while it does not run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Dvrun/export.h"
#include "Dvrun/machine/external_type_list.h"
#include "Dvrun/machine/stack_val.h"
#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring.h"
#include "platform/processes/event.h"

namespace dvrun {

class ScriptProgram;

// Frees a task's own program. Defined beside ScriptProgram (loader/script_program.cpp), so
// that the machine's tasks need not know the loader's types.
struct DVRUN_API OwnedProgramDeleter {
  void operator()(ScriptProgram* program) const;
};
class TaskEvent;
class CompletionWait;
class ScriptCounter;
class SigIOObj;
}  // namespace dvrun

struct LockOwner;

namespace qvtdb {
class StoreUnit;
}  // namespace qvtdb

namespace dvrun {

// A separate block of cells that SP moves into (MKUSRSTK, run-time errors): thrown-value
// lists are built on one.
struct UserStack {
  SAddr buffer = 0;
  SAddr saved_sp = 0;  // SP when the user stack was made; RMUSRSTK goes back to it
  std::int32_t cells = 0;
};

// One active try block (PUSHTRY).
struct TryRecord {
  SAddr bp = 0;
  SAddr sp = 0;
  SAddr handler = 0;
};

// Where a task stands with the scheduler.
enum TaskQueueState : std::int32_t {
  kQueueRunning = 0,    // the current task
  kQueueReady = 1,      // in the ready list
  kQueueWaiting = 2,    // in the waiting list
  kQueueNotQueued = 3,  // new, ended, or queued for the stopped run-time thread
};

enum TaskRequest : std::int32_t {
  kRequestNone = 0,
  kRequestYield = 1,
  kRequestWait = 2,
  kRequestEnd = 3,
};

// An error that a synchronous external call ended with, kept as plain data (it was
// caught on another thread) until the task runs again.
struct StoredCallError {
  std::string text;
  std::int32_t error_class = 0;
  std::int32_t code = 0;
  bool system_failure = false;  // no QVTError: reported as a system error, ending the task
};

// A host's synchronous call into a task saves what the task was doing here.
struct TaskContext {
  SAddr ip = 0;
  SAddr sp = 0;
  SAddr bp = 0;
  CompletionWait* completion = nullptr;
  qvtdb::StoreUnit* store_unit = nullptr;
  TaskEvent* pending_event = nullptr;
  std::int32_t queue_state = kQueueNotQueued;
  std::int32_t requested_state = 0;
  // The task's try blocks and user stacks belong to what it was doing; the call starts
  // without try blocks and leaves no user stack behind.
  std::vector<TryRecord> tries;
  std::size_t user_stacks = 0;
};

class DVRUN_API MacTask {
 public:
  static constexpr std::int32_t kHostTaskCells = 500;     // the task of a MacMacro
  static constexpr std::int32_t kStartedTaskCells = 1000;  // STARTTASK, STARTTHREAD, RunMacro
  static constexpr std::size_t kMaxContexts = 20;          // nested host calls into one task

  // A task of `cells` stack cells in `program` (which may be null for tests of the
  // machine alone). Throws std::bad_alloc when the arena has no room.
  MacTask(ScriptProgram* program, std::int32_t cells);
  ~MacTask();
  MacTask(const MacTask&) = delete;
  MacTask& operator=(const MacTask&) = delete;

  // Points the task at `entry`: the start code calls it and ends the task when it
  // returns. `pushed` are the cells below the call (a result cell, then the arguments);
  // SP is left on the cell above them, BP at the stack base. The markers, error state and
  // requested state are reset; user stacks and try records are dropped.
  // REQUIRES: pushed.size() < stack_cells().
  void Start(SAddr entry, std::span<const StackVal> pushed = {});

  SAddr stack_base() const { return stack_base_; }
  std::int32_t stack_cells() const { return stack_cells_; }
  SAddr stack_end() const { return stack_base_ + static_cast<SAddr>(stack_cells_) * 16; }
  SAddr start_code() const { return start_code_; }
  // Points the start code at `entry`: it calls the entry, then ends the task (ENDTASK) or,
  // for a host's call, ends the call (BREAK).
  void PointStartCode(SAddr entry, bool host_call);
  // Makes the start code the idle loop: DUMMY, then a jump back to it, and the task the
  // scheduler's idle task.
  void MakeIdleCode();
  // True for the scheduler's idle task, the one task that never ends.
  bool is_idle() const { return is_idle_; }
  // Cell i of the stack (0 = the stack base).
  StackVal& StackCell(std::int32_t i);

  // Frees every user stack (newest first) and drops the try records.
  void DropUserStacks();

  ScriptProgram* program = nullptr;
  // Registers while the task is not current.
  SAddr ip = 0;
  SAddr sp = 0;
  SAddr bp = 0;
  std::vector<UserStack> user_stacks;  // the newest last
  std::vector<TryRecord> tries;        // the newest last
  SAddr thrown_list = 0;               // SP at the last THROW: the cell above the count
  std::int32_t current_line = 0;       // LINENUMBER
  std::int32_t error_line = 0;         // the current line when an error was recorded
  SAddr source_name = 0;               // SOURCENAME: a text in the program's CONST
  std::int32_t error_state = 0;        // above 0: an error is stored (2: a system error)
  SString error_text;
  // Raised in the task when the scheduler next runs it (error state 1).
  std::optional<StoredCallError> stored_error;
  ExternalTypeList type_list;          // PUSHTYPE entries of external calls not made yet
  std::atomic<std::int32_t> requested_state{kRequestNone};
  std::int32_t handle = 0;             // the task's handle row, 0 for none
  bool failed = false;                 // the last run ended with an error report
  SigIOObj* io_object = nullptr;       // SETSTDIO, SETFILEHANDLE; none prints to "STDIO"
  std::unique_ptr<LockOwner> lock_owner;  // the owner of the file locks LOCK takes (nameless)

  // -- the scheduler's part (tasks/scheduler.h); queue states change under its state-list lock
  std::atomic<std::int32_t> queue_state{kQueueNotQueued};
  TaskEvent* pending_event = nullptr;  // what the waiting task waits for
  ScriptCounter* counter = nullptr;    // the counter whose wait list holds the task
  std::int32_t counter_list = 0;
  CompletionWait* completion = nullptr;  // a host waiting for the end of the task or call
  // The store the host's call runs in (qvtdb::StoreUnit): the host waits, and the thread
  // that runs the task serves the unit meanwhile, so what the call changes joins the store.
  qvtdb::StoreUnit* store_unit = nullptr;
  std::vector<TaskContext> contexts;   // host calls in progress, the newest last
  std::atomic<bool> held{false};       // a host is about to call into the task: not chosen
  std::atomic<bool> scheduled{false};  // made runnable at least once
  std::int32_t critical_depth = 0;     // BEGCRIT nesting of this task
  std::vector<SAddr> context_names;    // PUSHCONTEXT texts, the newest last
  std::string name;                    // the program name, for TaskInfo
  // Set at the end of every switch away from the task (manual reset).
  platform::Event done_event{platform::EventMode::kManualReset};
  // Tasks that scripts started belong to the run time, which frees them when they end;
  // STARTTASK's task also owns its program.
  bool owned_by_runtime = false;
  std::unique_ptr<ScriptProgram, OwnedProgramDeleter> owned_program;

 private:
  SAddr stack_base_ = 0;
  std::int32_t stack_cells_ = 0;
  SAddr start_code_ = 0;  // CALL, entry, ENDTASK, BREAK
  bool is_idle_ = false;
};

}  // namespace dvrun
