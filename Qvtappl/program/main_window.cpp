// Main-window registry. The registered pointer is checked against the base library's
// set of live call-back objects on every look-up, so a window destroyed without
// unregistering is answered as none instead of being called.
#include "Qvtappl/program/main_window.h"

#include <mutex>

namespace {

std::mutex mainWindowMutex;
CallMeBack* mainWindow = nullptr;  // guarded by mainWindowMutex

}  // namespace

void SetQVTMainWnd(CallMeBack* window) {
  const std::lock_guard<std::mutex> lock(mainWindowMutex);
  mainWindow = window;
}

CallMeBack* GetQVTMainWnd() {
  const std::lock_guard<std::mutex> lock(mainWindowMutex);
  if (mainWindow != nullptr && !IsValidCallMeBack(mainWindow)) mainWindow = nullptr;
  return mainWindow;
}

GuiTaskRunner* MainTaskRunner() { return dynamic_cast<GuiTaskRunner*>(GetQVTMainWnd()); }

int PatchWorkingDir() { return 1; }
