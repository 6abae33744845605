#include "Qvt/app/app_seams.h"

#include <atomic>

namespace {
std::atomic<RunningAppShell*> g_shell{nullptr};
}  // namespace

AppWindowLink::~AppWindowLink() = default;
RunningAppShell::~RunningAppShell() = default;

RunningAppShell* SetRunningAppShell(RunningAppShell* shell) { return g_shell.exchange(shell); }
RunningAppShell* GetRunningAppShell() { return g_shell.load(); }
