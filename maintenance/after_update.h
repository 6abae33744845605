// The program an update may bring, "AFTERUPD.DX": started after the table check with the
// host's main window as its call-back, which learns of its end by the run time's call
// 4155. The host waits for that before it ends, then lets the library free the program.
#pragma once

#include "maintenance/export.h"

class CallMeBack;

namespace qvtserv {

// Loads "AFTERUPD.DX" from the current folder when it exists and starts its "MacMain";
// a load error is shown. True when the program runs (its end will be reported).
bool StartAfterUpdateProgram(CallMeBack* mainWindow);

// True while a started after-update program has not been freed.
QVTSERV_API bool AfterUpdateProgramStarted();
// Frees the program once it has ended (after 4155).
QVTSERV_API void FreeAfterUpdateProgram();

}  // namespace qvtserv
