// The debugger's exports, with undecorated C names, as hosts call them and as the console
// runner looks them up in "DVDEBUG.DLL" (libDVDEBUG.so):
// - StartDebug(mode): starts the debugger (mode non-zero: stopped at the first line), or,
//   when one runs, hands it the mode (0: stop the script; other: let it run on);
// - StopDebug(): closes a running debugger; 0 when none runs;
// - GetDebug(): the running debugger, or null.
// Callable from any thread.
#pragma once

#include "debugger/export.h"

extern "C" {
DVDEBUG_API int StartDebug(int mode);
DVDEBUG_API int StopDebug();
DVDEBUG_API void* GetDebug();
}
