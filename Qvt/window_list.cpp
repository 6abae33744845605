/*
 * Keeps the open windows in activation order and derives the window menu from them. MenuItems and
 * OnWindowCommand number the windows by the same walk, so their skip conditions must stay alike.
 * Both query windows under the lock, so those queries must not call back into the list.
 */
#include "Qvt/window_list.h"

#include <algorithm>
#include <string>

ShellWindow::~ShellWindow() = default;

void WindowList::Add(ShellWindow* window) {
  std::lock_guard lock(mutex_);
  // Erasing first keeps each window listed once.
  std::erase(windows_, window);
  windows_.insert(windows_.begin(), window);
}

void WindowList::Remove(ShellWindow* window) {
  std::lock_guard lock(mutex_);
  std::erase(windows_, window);
}

bool WindowList::Contains(const ShellWindow* window) const {
  std::lock_guard lock(mutex_);
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

int WindowList::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(windows_.size());
}

std::vector<WindowMenuItem> WindowList::MenuItems() const {
  std::lock_guard lock(mutex_);
  const bool any = !windows_.empty();
  std::vector<WindowMenuItem> items;
  items.push_back({CString("Alle &schlie\xDF" "en"), kCmdCloseAll, any});
  items.push_back({CString(), 0, any});
  int number = 0;
  for (const ShellWindow* window : windows_) {
    if (!window->IsVisible() || !window->IsEnabled()) continue;
    ++number;
    // Item 99 has command 1099, the last one; a hundredth window gets no item.
    if (kCmdFirstWindow + number > kCmdLastWindow) break;
    CString text = number <= 9 ? "&" + std::to_string(number) + " " : CString();
    text += window->Title();
    items.push_back({text, kCmdFirstWindow + number, true});
  }
  return items;
}

bool WindowList::OnWindowCommand(int command) {
  if (command < kCmdFirstWindow || command > kCmdLastWindow) return false;
  ShellWindow* target = nullptr;
  {
    std::lock_guard lock(mutex_);
    int number = 0;
    for (ShellWindow* window : windows_) {
      if (!window->IsVisible() || !window->IsEnabled()) continue;
      if (++number == command - kCmdFirstWindow) {
        target = window;
        break;
      }
    }
  }
  if (target == nullptr) return false;
  // Called after the lock is released, since a window being raised may lead back to Add, and the
  // mutex is not recursive.
  target->BringToTop();
  return true;
}
