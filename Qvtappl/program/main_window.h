// The registry of the program's main window: the window program registers its main
// frame once at start-up, and every layer below reaches it as a CallMeBack (owner of
// boxes, receiver of call-backs). The registry hands out only a live window: a main
// window that has been destroyed is never answered, even when it did not unregister.
// Thread-safe.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtcom/base/callmeback.h"

// The call-back code with which the main window, an application and every dialog run for
// them carry out an object's Call(2217) modally on the GUI thread.
inline constexpr int kCallRunModal = 2217;

// Registers window as the main window (null unregisters).
QVTAPPL_API void SetQVTMainWnd(CallMeBack* window);
// The registered main window while it lives; null when none is registered or it has
// been destroyed since.
QVTAPPL_API CallMeBack* GetQVTMainWnd();

// The working-folder fix-up of the program's start: nothing needs fixing here, since
// every relative name is resolved against the caller's folder (tools_folder.h). Answers 1.
QVTAPPL_API int PatchWorkingDir();
