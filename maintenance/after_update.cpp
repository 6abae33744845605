// The after-update program lives in the library between its start and the host's
// FreeAfterUpdateProgram: Program_Update_2 returns while it runs on the run-time thread.
#include "maintenance/after_update.h"

#include <memory>
#include <optional>

#include "Dvrun/mac_macro.h"
#include "Qvtcom/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "maintenance/serv_state.h"

namespace qvtserv {
namespace {

std::unique_ptr<dvrun::MacMacro>& AfterUpdateProgram() {
  static auto* program = new std::unique_ptr<dvrun::MacMacro>;  // lives to the end of the process
  return *program;
}

}  // namespace

bool StartAfterUpdateProgram(CallMeBack* mainWindow) {
  if (FileExists(kAfterUpdateProgram) == 0) return false;
  try {
    auto program = std::make_unique<dvrun::MacMacro>(SString(kAfterUpdateProgram), std::nullopt, nullptr);
    if (program->FindFunction("MacMain") == 0) return false;
    program->Run("MacMain", mainWindow);
    AfterUpdateProgram() = std::move(program);
    return true;
  } catch (const QVTError& error) {
    ReportError(error.ErrorText().GetData());
    return false;
  }
}

bool AfterUpdateProgramStarted() { return AfterUpdateProgram() != nullptr; }

void FreeAfterUpdateProgram() { AfterUpdateProgram().reset(); }

}  // namespace qvtserv
