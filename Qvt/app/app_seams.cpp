#include "Qvt/app/app_seams.h"

#include <atomic>

#include "Qvtcom/base/callmeback.h"

namespace {
std::atomic<RunningAppShell*> g_shell{nullptr};
}  // namespace

AppWindowLink::~AppWindowLink() = default;

std::intptr_t AppWindowLink::CallControl(CallMeBack& control, int code, void* first, void* second) {
  return control.Call(code, first, second);
}
RunningAppShell::~RunningAppShell() = default;

RunningAppShell* SetRunningAppShell(RunningAppShell* shell) { return g_shell.exchange(shell); }
RunningAppShell* GetRunningAppShell() { return g_shell.load(); }
