#include "Qvt/app/app_seams.h"

#include "Qvtcom/base/callmeback.h"
#include "platform/base/hook_registry.h"

namespace {
struct RunningAppShellHook {
  using Value = RunningAppShell*;
  static constexpr char kName[] = "qvt.running_app_shell";
};
}  // namespace

AppWindowLink::~AppWindowLink() = default;

std::intptr_t AppWindowLink::CallControl(CallMeBack& control, int code, void* first, void* second) {
  return control.Call(code, first, second);
}
RunningAppShell::~RunningAppShell() = default;

RunningAppShell* SetRunningAppShell(RunningAppShell* shell) {
  return platform::ProgramHooks().Install<RunningAppShellHook>(shell);
}
RunningAppShell* GetRunningAppShell() { return platform::ProgramHooks().Get<RunningAppShellHook>(); }
