// The call waits for the end of "MacMain" on the host's thread, so the host stays until
// the after-update program has done its work; the run-time thread is stopped after it.
#include "maintenance/after_update.h"

#include <memory>
#include <optional>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/tasks/scheduler.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "maintenance/serv_state.h"

namespace qvtserv {

bool RunAfterUpdateProgram(CallMeBack* mainWindow) {
  if (FileExists(kAfterUpdateProgram) == 0) return false;
  bool ran = false;
  try {
    dvrun::MacMacro program(SString(kAfterUpdateProgram), std::nullopt, mainWindow);
    if (const SAddr entry = program.FindFunction("MacMain"); entry != 0) {
      program.ExecAt(entry);
      ran = true;
    }
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
  }
  dvrun::StopRunTimeThread();
  return ran;
}

}  // namespace qvtserv
