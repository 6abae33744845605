// ErrorExit and the end of the process after a fatal error.
#include "Qvtappl/ui/fatal_exit.h"

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/ui/error_dialog.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "platform/base/hook_registry.h"
#include "platform/processes/process.h"

namespace {

void FatalDefaultShutdown() { ld_shutdown(); }

// Empty: the data layer's own shut-down.
struct DataLayerShutdownHook {
  using Value = DataLayerShutdown;
  static constexpr char kName[] = "qvtappl.data_layer_shutdown";
};

[[noreturn]] void FatalExitAfterDialog() {
  if (GuiTaskRunner* main = MainTaskRunner()) {
    try {
      main->EndFatally();  // does not come back when served
    } catch (...) {
      // The main window could not be told; the process ends all the same.
    }
  }
  EndProcessAfterShutdown();
}

}  // namespace

void SetDataLayerShutdown(DataLayerShutdown shutdown) {
  platform::ProgramHooks().Install<DataLayerShutdownHook>(shutdown);
}

void EndProcessAfterShutdown() {
  try {
    const DataLayerShutdown shutdown = platform::ProgramHooks().Get<DataLayerShutdownHook>();
    (shutdown != nullptr ? shutdown : &FatalDefaultShutdown)();
  } catch (...) {
    // A failing shut-down must not keep the process alive.
  }
  platform::EndProcessNow(1);
}

void ErrorExit(const char* text) {
  try {
    ErrorDlg shown(text);
  } catch (...) {
    // The error display has failed as well; ending is all that is left.
  }
  FatalExitAfterDialog();
}

void ErrorExit(QVTError error) {
  try {
    ErrorDlg shown(error);
  } catch (...) {
    // As above.
  }
  FatalExitAfterDialog();
}

WindowFatalErrors::WindowFatalErrors() : previous_(SetFatalErrorHandler(this)) {}

WindowFatalErrors::~WindowFatalErrors() { SetFatalErrorHandler(previous_); }

void WindowFatalErrors::Fatal(const QVTError& error) { ErrorExit(error); }
