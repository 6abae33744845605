// The program an update may bring, "AFTERUPD.DX": after the table check its "MacMain"
// runs as a task of its own, with the host's main window as its call-back. The window
// learns of the program's end by the run time's call 4155; the host stays until then.
#pragma once

#include "maintenance/export.h"

class CallMeBack;

namespace qvtserv {

// Loads "AFTERUPD.DX" from the current folder when it exists and starts its "MacMain";
// a load error is shown in the error dialog. False when no program runs (then there is
// nothing to wait for).
QVTSERV_API bool StartAfterUpdateProgram(CallMeBack* mainWindow);

// True while a started after-update program has not yet ended.
QVTSERV_API bool AfterUpdateProgramRunning();

// Waits until the started after-update program has ended (4155), serving the calling
// thread's events when it registered a wait pump, then releases the program and stops
// the run-time thread. Returns at once when none was started. Host thread only.
QVTSERV_API void WaitForAfterUpdateProgram();

}  // namespace qvtserv
