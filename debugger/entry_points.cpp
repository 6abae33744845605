// The current debugger is one pointer under a lock; the lock is never held while a
// debugger starts or stops, since those wait for the debugger thread, which may call back.
#include "debugger/entry_points.h"

#include <mutex>

#include "dvcommon/debug_codes.h"
#include "debugger/debugger.h"
#include "platform/window/gui_thread.h"

namespace {

std::mutex g_current_mu;
dvdebug::Debugger* g_current = nullptr;  // guarded by g_current_mu
// The debugger started last: its own thread is joined by StopDebug, also once its
// dialog has closed by itself.
dvdebug::Debugger* g_last = nullptr;  // guarded by g_current_mu

dvdebug::Debugger* CurrentDebugger() {
  std::lock_guard<std::mutex> lock(g_current_mu);
  if (g_current != nullptr && g_current->session().closed()) g_current = nullptr;
  return g_current;
}

void* ModeArgument(int mode) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(mode)); }

}  // namespace

int StartDebug(int mode) {
  try {
    if (dvdebug::Debugger* running = CurrentDebugger()) {
      running->session().Call(dvdebug::kCodeStartAgain, ModeArgument(mode), nullptr);
      return 0;
    }
    auto* debugger = new dvdebug::Debugger(mode);
    if (qvtwin::HasGuiThread()) {
      qvtwin::RunOnGuiThread([debugger] {
        debugger->StartOnGuiThread();
        return std::intptr_t{0};
      });
    } else if (!debugger->StartOwnThread()) {
      delete debugger;
      return 0;
    }
    std::lock_guard<std::mutex> lock(g_current_mu);
    g_current = debugger;
    g_last = debugger;
    return 1;
  } catch (...) {
    // No error leaves the library: the host runs on without a debugger.
    return 0;
  }
}

int StopDebug() {
  dvdebug::Debugger* debugger = CurrentDebugger();
  if (debugger == nullptr) {
    dvdebug::Debugger* last = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_current_mu);
      last = g_last;
    }
    if (last != nullptr) last->JoinOwnThread();
    return 0;
  }
  {
    std::lock_guard<std::mutex> lock(g_current_mu);
    g_current = nullptr;
  }
  std::intptr_t result = 0;
  try {
    result = debugger->session().Call(dvdebug::kCodeClose, nullptr, nullptr);
  } catch (...) {
    // The close code carries no error back.
  }
  debugger->JoinOwnThread();
  return static_cast<int>(result);
}

void* GetDebug() { return CurrentDebugger(); }
