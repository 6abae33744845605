// The registry of window handles: handles count up from 1 and are never reused.
#include "Qvtappl/forms/window_handles.h"

#include <map>
#include <mutex>

namespace qvtforms {

namespace {

// The two maps mirror each other: a registered window has one entry in both, added and removed
// under one lock.
struct WindowHandleRegistry {
  std::mutex mutex;
  std::map<CallMeBack*, std::int32_t> handles;  // guarded by mutex
  std::map<std::int32_t, CallMeBack*> windows;  // guarded by mutex
  std::int32_t last = 0;                        // guarded by mutex
};

// Allocated once and never deleted, so a window destroyed during static destruction can still be
// forgotten.
WindowHandleRegistry& Registry() {
  static WindowHandleRegistry* registry = new WindowHandleRegistry;  // for the process
  return *registry;
}

}  // namespace

std::int32_t WindowHandle(CallMeBack* window) {
  if (window == nullptr) return 0;
  WindowHandleRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.handles.find(window);
  if (found != registry.handles.end()) return found->second;
  // The first handle is 1, which keeps 0 for null. Forgetting never lowers the counter: after
  // handles 1 and 2, forgetting 2 still makes the next one 3.
  const std::int32_t handle = ++registry.last;
  registry.handles.emplace(window, handle);
  registry.windows.emplace(handle, window);
  return handle;
}

CallMeBack* WindowFromHandle(std::int32_t handle) {
  WindowHandleRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.windows.find(handle);
  return found != registry.windows.end() ? found->second : nullptr;
}

void ForgetWindowHandle(CallMeBack* window) {
  WindowHandleRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto found = registry.handles.find(window);
  if (found == registry.handles.end()) return;
  // This entry goes first because its key is read through found, which the second erase
  // invalidates.
  registry.windows.erase(found->second);
  registry.handles.erase(found);
}

}  // namespace qvtforms
