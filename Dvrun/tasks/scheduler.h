// The scheduler of script tasks and the run time's threads. All script code of the
// process runs on the thread "RUNLOOP" (or on a console host's thread that takes its
// place, RunTasksHere), one task at a time; "TASKLOOP" asks for a task
// switch about every 25 ms once there is a second task or a wait (a program of one task
// that never waits runs without it). Tasks wait on events (timers) in the waiting list and become
// ready when their event is over; with nothing ready the idle task waits for the next
// pulse, and with nothing ready and nothing pending "RUNLOOP" sleeps until a host makes a
// task runnable.
//
// Lock order: synchronous-call lock (host calls), switch lock, run-queue lock, state-list
// lock. Call-backs (4138, 4155) are made after the switch lock is released, so a host may
// call ExecAt or Terminate from them. The threads start at the first use and stop
// cooperatively when the run time is unloaded (or when RunMacro stops "RUNLOOP"; it starts
// again at the next use).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Dvrun/export.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun {

class MacTask;
class ScriptProgram;
class TaskEvent;

// Starts "RUNLOOP" when it does not run ("TASKLOOP" starts when it is first needed).
DVRUN_API void EnsureRunTimeThreads();
// True on the thread "RUNLOOP".
DVRUN_API bool IsRunTimeThread();

// A host's way to start a task: it joins the ready list, or the queue of the stopped
// run-time thread. Sends 4158 with the task to the program's host, then I/O call-back.
DVRUN_API void MakeRunnable(MacTask* task);
// Moves the task between the lists (1 ready, 2 waiting, 3 none); a waiting task loses
// its pending event. Nothing for the idle task.
DVRUN_API void SetQueueState(MacTask* task, std::int32_t state);

// The current task waits for `event` (which the scheduler then owns), or for the
// duration in tenths of a second. A wait inside BEGCRIT .. ENDCRIT is a run-time error.
DVRUN_API void WaitOnEvent(TaskEvent* event);
DVRUN_API void WaitForTime(std::int64_t tenths);
// Cancels what the task waits for and puts it first in the ready list.
DVRUN_API void WakeTask(MacTask* task);
// Switches to the next task now (the dispatch loop's and THROWN's switch). True when
// nothing is left to run.
DVRUN_API bool TaskSwitch();
// The idle task's wait for the next pulse (DUMMY): at most 100 ms.
DVRUN_API void IdleWait();

// The context stack of host calls (under the switch lock).
DVRUN_API void PushContext(MacTask* task);
DVRUN_API void PopContext(MacTask* task);

// Tasks that scripts start (STARTTHREAD, STARTTASK) and RunMacro: a task of 1000 cells
// that runs `function` of the file, loaded into `program` or into a new program of its
// own. An empty file name means the current task's program name; ".DX" is added when the
// name has none. `read_as`, when given, is the file's path as typed, which the file is
// read through (LoadModule); `image`, when not empty, is that file's content, which is
// then not read. Loader errors and "Symbol not found " pass on.
DVRUN_API MacTask* NewTaskInProgram(ScriptProgram* program, std::string file, std::string_view function,
                                    std::string_view read_as = {}, std::span<const std::uint8_t> image = {});
DVRUN_API MacTask* NewTaskWithProgram(std::string file, std::string_view function, std::string_view read_as = {},
                                      std::span<const std::uint8_t> image = {});

// The scheduler forgets the task (lists, queue, pending event, the idle choice) before it
// is destroyed. REQUIRES: the task does not run.
DVRUN_API void ForgetTask(MacTask* task);

// For a host that only waits while its tasks run (a console run): MakeRunnable for the
// task, then the calling thread is the run-time thread until nothing is left to run, as
// "RUNLOOP" would be until StopRunTimeThread. False, with nothing done, when "RUNLOOP"
// runs.
DVRUN_API bool RunTasksHere(MacTask* task);

// Ends "RUNLOOP" once it has nothing to run, and waits for it.
DVRUN_API void StopRunTimeThread();

// The report of the process's tasks: "DURVO TASK INFO", then "RUNNING", "ACTIVE",
// "SLEEPING" and "WAITING" with the names of the tasks in each state; empty when only
// the idle task exists.
DVRUN_API SString TaskInfo();

}  // namespace dvrun
