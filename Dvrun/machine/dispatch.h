// The dispatch loop and what becomes of failures inside instructions: a QVTError turns
// into a script exception of the running task (RaiseScriptError), one that no try block
// takes ends the task with the unhandled-error report, and any other failure ends the
// task as a system error. Runs on the run-time thread only.
#pragma once

#include <cstdint>

#include "Dvrun/export.h"
#include "Qvtcom/store/qvterror.h"

namespace dvrun {

class MacTask;

// Thrown by the exit handler to end the innermost run of the dispatch loop.
class DVRUN_API Break {};

// Runs instructions of the current task until the scheduler has nothing left to run or a
// Break ends this run. Nested runs (the unwinding of THROW) end with Break.
DVRUN_API void RunDispatch();

// Bounds the work of the tasks that run from now on, for fuzz targets that run programs
// of unknown content: after `steps` instructions together, every task that runs is ended
// as EXIT ends it (no script can catch that). Under a bound every instruction runs in its
// handler, slower than the dispatch loop's own paths. 0 lifts the bound. Call it while no
// task runs.
DVRUN_API void SetStepBudget(std::int64_t steps);

// Turns `error` into a script exception of the current task: a fresh user stack of 100
// cells holding ("INT", 3, class), ("INT", 3, code), ("STRING", 6, text) and the count 9,
// then THROW.
DVRUN_API void RaiseScriptError(const QVTError& error);

// Reports the thrown-value list below SP as unhandled ("Unhandled Error ", the source and
// line when the task recorded an error line, ":\n", the values from the top down) to the
// program's I/O call-back (4100, else standard output) and as an error box (4126), and
// ends the task.
DVRUN_API void ReportUnhandledError();

// Records a failure that is no QVTError ("\nSystem Error : ", source and line, the
// system's text for the current error number, `extra`), sends it like any output (4100,
// else standard output), stores it as the task's error (error state 2) and ends the task.
DVRUN_API void ReportSystemError(MacTask* task, const char* extra);

// A user stack of `cells` cells becomes the newest of the current task; SP moves to its
// first cell.
DVRUN_API void PushUserStack(std::int32_t cells);
// SP returns to where the newest user stack was made; its cells are freed.
DVRUN_API void PopUserStack();

}  // namespace dvrun
