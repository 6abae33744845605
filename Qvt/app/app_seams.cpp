/*
 * Keeps the running shell as a bare pointer in the program's hook registry, under one named slot,
 * and defines the seam interfaces' destructors.
 */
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

// This default runs call at once on the calling thread; a window whose controls live on another
// thread must override it.
void AppWindowLink::OnControl(FieldControl& control, const std::function<void(FieldControl&)>& call) {
  call(control);
}
RunningAppShell::~RunningAppShell() = default;
MaintenanceFrame::~MaintenanceFrame() = default;
WindowInvalidator::~WindowInvalidator() = default;
EntryOpener::~EntryOpener() = default;

RunningAppShell* SetRunningAppShell(RunningAppShell* shell) {
  return platform::ProgramHooks().Install<RunningAppShellHook>(shell);
}
RunningAppShell* GetRunningAppShell() { return platform::ProgramHooks().Get<RunningAppShellHook>(); }
