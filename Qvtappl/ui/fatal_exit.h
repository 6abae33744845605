// The fatal exit: show the error, tell the main window, shut the data layer down and end
// the process with exit code 1, from any thread. The process ends without running static
// destructors or other threads' cleanup, which must not run under live worker threads.
#pragma once

#include "Qvtappl/ui/export.h"
#include "Qvtcom/qvterror.h"

// Shows the text (ErrorDlg), sends the main window code 2053, shuts the data layer down
// (errors ignored) and ends the process with exit code 1.
[[noreturn]] QVTAPPL_UI_API void ErrorExit(const char* text);
[[noreturn]] QVTAPPL_UI_API void ErrorExit(QVTError error);

// The program's shut-down of the data layer; by default the engine's release of every
// record lock of the process and of its cached table definitions.
using DataLayerShutdown = void (*)();
QVTAPPL_UI_API void SetDataLayerShutdown(DataLayerShutdown shutdown);

// Shuts the data layer down (errors ignored) and ends the process with exit code 1.
[[noreturn]] QVTAPPL_UI_API void EndProcessAfterShutdown();
