// DVExecCmd, DVShellExecute and DVGetLastError. Each adopts its string arguments first,
// so they are released on every way out, and catches everything at its top: nothing
// may unwind into the script run time's call.
#include "Qvtcom/comm/script_process_exports.h"

#include <cerrno>
#include <exception>
#include <new>
#include <string>

#include "Qvtcom/base/native_command.h"
#include "Qvtcom/comm/exec_cmd.h"
#include "platform/base/last_error.h"
#include "platform/processes/shell_execute.h"

namespace {

// Results of the Windows shell's execute: above 32 for success, else an error number.
constexpr int kShellStarted = 33;
constexpr int kShellFileNotFound = 2;
constexpr int kShellPathNotFound = 3;
constexpr int kShellAccessDenied = 5;
constexpr int kShellOutOfMemory = 8;
constexpr int kShellNoAssociation = 31;


bool SameVerb(const SString& operation, const char* verb) {
  SString upper = operation.Upper();
  SString wanted = SString(verb).Upper();
  return upper == wanted;
}

int ShellResultCode(platform::ShellExecuteResult result) {
  switch (result) {
    case platform::ShellExecuteResult::kStarted:
      return kShellStarted;
    case platform::ShellExecuteResult::kFileNotFound:
      return kShellFileNotFound;
    case platform::ShellExecuteResult::kFolderNotFound:
      return kShellPathNotFound;
    case platform::ShellExecuteResult::kAccessDenied:
      return kShellAccessDenied;
    case platform::ShellExecuteResult::kNoProgram:
      return kShellNoAssociation;
  }
  return kShellNoAssociation;
}

}  // namespace

extern "C" int DVExecCmd(DVStrArg command_line, int wait) {
  SString line = SString::Adopt(command_line);
  try {
    return wait != 0 ? ExecCmdWait(line.GetData()) : ExecCmd(line.GetData());
  } catch (const std::exception&) {
    return 0;
  }
}

extern "C" int DVShellExecute(int32_t /*window*/, DVStrArg operation, DVStrArg file,
                              DVStrArg parameters, DVStrArg folder, int32_t /*show_mode*/) {
  SString verb = SString::Adopt(operation);
  SString target = SString::Adopt(file);
  SString arguments = SString::Adopt(parameters);
  SString start_folder = SString::Adopt(folder);
  try {
    // An empty operation is none: the default verb, which opens.
    if (!verb.Empty() && !SameVerb(verb, "open") && !SameVerb(verb, "explore")) {
      platform::SetLastError(ENOSYS);
      return kShellNoAssociation;
    }
    return ShellResultCode(platform::ShellExecute(
        NativeFileName(std::string(target.View())), NativeArgumentList(std::string(arguments.View())),
        start_folder.Empty() ? std::string() : NativeFileName(std::string(start_folder.View()))));
  } catch (const std::bad_alloc&) {
    platform::SetLastError(ENOMEM);
    return kShellOutOfMemory;
  } catch (const std::exception&) {
    return kShellNoAssociation;
  }
}

extern "C" int DVGetLastError(SString* text) {
  const int error = platform::LastError();
  if (text == nullptr || !platform::HasErrorText(error)) return error;
  try {
    *text = platform::ErrorText(error).c_str();
  } catch (const std::exception&) {
    // No room for the text: the argument stays as it was.
  }
  return error;
}
