// ExecCmd and ExecCmdWait over the platform's process start. Neither throws: a failure
// to build the argument vector counts as a failed start.
#include "Qvtcom/comm/exec_cmd.h"

#include <cerrno>
#include <exception>
#include <optional>

#include "Qvtcom/base/native_command.h"
#include "platform/base/last_error.h"
#include "platform/processes/process.h"

int ExecCmd(const char* command_line) {
  if (command_line == nullptr) return 0;
  try {
    return platform::StartDetached(NativeArguments(command_line)) ? 1 : 0;
  } catch (const std::exception&) {
    platform::SetLastError(ENOMEM);
    return 0;
  }
}

int ExecCmdWait(const char* command_line) {
  if (command_line == nullptr) return 0;
  try {
    std::optional<platform::ChildProcess> child =
        platform::ChildProcess::Start(NativeArguments(command_line));
    if (!child) return 0;
    return child->Wait() == platform::WaitResult::kSignalled ? 0 : -1;
  } catch (const std::exception&) {
    platform::SetLastError(ENOMEM);
    return 0;
  }
}
