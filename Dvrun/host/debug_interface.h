// The interface of the script debugger: registration, the registers, breakpoints patched
// into the threaded code, single steps, and the lookup of the compiler's debug records by
// name or by code address. The register, breakpoint and step functions are for the time
// when the run-time thread is stopped inside a debugger call-back (4137, 4140).
#pragma once

#include <cstdint>

#include "Dvrun/export.h"
#include "Dvrun/machine/stack_val.h"
// The single-step trap is the debugger's too (SSTOn, SSTOff, the checks of the stopped
// instruction).
#include "Dvrun/machine/step_trap.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/script_arena.h"
#include "dvcommon/dx_program.h"

namespace dvrun {

DVRUN_API void SetDebugger(CallMeBack* debugger);
DVRUN_API void ClearDebugger();
DVRUN_API CallMeBack* GetDebugger();

// The IP register itself: the debugger may store a new IP through it.
DVRUN_API SAddr* DbgGetIP();
DVRUN_API StackVal* DbgGetSP();
// BP while the script is inside a function (its context-name stack is not empty), else null.
DVRUN_API StackVal* DbgGetBP();

// Puts a breakpoint (DBGBREAK) into the code word at `word` and returns what was there.
DVRUN_API std::uint32_t DbgSetBreak(SAddr word);
// Puts the saved word back.
DVRUN_API void DbgClearBreak(SAddr word, std::uint32_t saved);

// Runs one instruction; when it ended, stopped or suspended the task, switches to the next
// task. Returns the run state afterwards.
DVRUN_API std::int32_t DbgSingleStep();
// What the instruction at IP (under the step trap, if any) is.
DVRUN_API bool DbgIsCall();
DVRUN_API bool DbgIsLine();
DVRUN_API bool DbgIsReturn();

DVRUN_API void DbgTaskSwitchOff();
DVRUN_API void DbgTaskSwitchOn();

// The record of a variable by plain name: a local of the function on top of the context
// stack, else a DATA, GLOBAL or EXTERN variable; modules loaded last are searched first.
// Null with no program or no script task running.
DVRUN_API const dvcommon::PAKDebug* DbgGetDebugInfo(const char* name);
// The record of exactly that qualified name.
DVRUN_API const dvcommon::PAKDebug* DbgGetBreakPointInfo(const char* qualified_name);
// The first record bound to `address`; DbgNextAddress walks on from it.
DVRUN_API const dvcommon::PAKDebug* DbgGetBreakPointInfo(SAddr address);
DVRUN_API const dvcommon::PAKDebug* DbgNextAddress();
// True when a module of the current program has line records (compiled with /D); false
// also with no program or no script task running.
DVRUN_API bool DbgProgramHasLineRecords();

}  // namespace dvrun
