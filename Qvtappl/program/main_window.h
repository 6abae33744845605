// The registry of the program's main window: the window program registers its main
// frame once at start-up, and every layer below reaches it as a CallMeBack (owner of
// boxes, receiver of call-backs). The registry hands out only a live window: a main
// window that has been destroyed is never answered, even when it did not unregister.
// Thread-safe.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/program/gui_task.h"
#include "Qvtcom/base/callmeback.h"

// Registers window as the main window (null unregisters).
QVTAPPL_API void SetQVTMainWnd(CallMeBack* window);
// The registered main window while it lives; null when none is registered or it has
// been destroyed since.
QVTAPPL_API CallMeBack* GetQVTMainWnd();
// The registered main window's runner of GUI-thread tasks; null when none is registered
// or the window runs none.
QVTAPPL_API GuiTaskRunner* MainTaskRunner();

// The working-folder fix-up of the program's start: nothing needs fixing here, since
// every relative name is resolved against the caller's folder (tools_folder.h). Answers 1.
QVTAPPL_API int PatchWorkingDir();
