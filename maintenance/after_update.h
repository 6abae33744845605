// The program an update may bring, "AFTERUPD.DX": run after the table check with the
// host's main window as its call-back, until its "MacMain" has ended.
#pragma once

class CallMeBack;

namespace qvtserv {

// Loads "AFTERUPD.DX" from the current folder when it exists and runs its "MacMain" to
// its end; a load error is shown. False when no program ran.
bool RunAfterUpdateProgram(CallMeBack* mainWindow);

}  // namespace qvtserv
