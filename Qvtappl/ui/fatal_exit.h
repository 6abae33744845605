// The fatal exit: show the error, tell the main window, shut the data layer down and end
// the process with exit code 1, from any thread. The process ends without running static
// destructors or other threads' cleanup, which must not run under live worker threads.
#pragma once

#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/ui/export.h"
#include "Qvtcom/store/qvterror.h"

// Shows the text (ErrorDlg), has the main window end the program (EndFatally), shuts the data layer down
// (errors ignored) and ends the process with exit code 1.
[[noreturn]] QVTAPPL_UI_API void ErrorExit(const char* text);
[[noreturn]] QVTAPPL_UI_API void ErrorExit(QVTError error);

// The program's shut-down of the data layer; by default the data layer's full shut-down
// (ld_shutdown: the global table "AA" closed, the definition cache cleared, every record
// lock of the process released, the table server logged off).
using DataLayerShutdown = void (*)();
QVTAPPL_UI_API void SetDataLayerShutdown(DataLayerShutdown shutdown);

// Shuts the data layer down (errors ignored) and ends the process with exit code 1.
[[noreturn]] QVTAPPL_UI_API void EndProcessAfterShutdown();

// The document model's fatal errors (fatal_error.h) through ErrorExit: a window program
// keeps one for its run. Installs itself for its lifetime and puts the previous handler
// back afterwards.
class QVTAPPL_UI_API WindowFatalErrors final : public FatalErrorHandler {
 public:
  WindowFatalErrors();
  ~WindowFatalErrors() override;
  WindowFatalErrors(const WindowFatalErrors&) = delete;
  WindowFatalErrors& operator=(const WindowFatalErrors&) = delete;

  [[noreturn]] void Fatal(const QVTError& error) override;

 private:
  FatalErrorHandler* previous_;
};
