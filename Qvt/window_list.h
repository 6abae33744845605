// WindowList: the application object's list of open MDI child windows (application
// windows, info lists, print views), most recently activated first, and the "&Fenster"
// menu built from it: "Alle &schließen" (32780) and a separator, grayed while the list is
// empty, then one item per visible, enabled window in list order, the first nine with
// "&<digit> " in front; item n has the command 1000 + n.
//
// Threads: the list has its own lock, so any thread may add and remove; the menu and the
// window commands belong to the GUI thread.
#pragma once

#include <mutex>
#include <vector>

#include "Qvt/export.h"
#include "Qvtappl/tools/tools_string.h"

// An open window as the list sees it.
class QVT_SHELL_API ShellWindow {
 public:
  virtual ~ShellWindow();
  virtual CString Title() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsEnabled() const = 0;
  // Raises the window to the top of the z-order without moving or resizing it.
  virtual void BringToTop() = 0;
};

inline constexpr int kCmdCloseAll = 32780;
inline constexpr int kCmdFirstWindow = 1000;  // + item number from 1
inline constexpr int kCmdLastWindow = 1099;
inline constexpr const char* kWindowMenuText = "&Fenster";

struct WindowMenuItem {
  CString text;     // empty: a separator
  int command = 0;
  bool enabled = true;
};

class QVT_SHELL_API WindowList {
 public:
  // Puts the window in front (moving it there when it is listed already).
  void Add(ShellWindow* window);
  // Takes the window out when it is listed.
  void Remove(ShellWindow* window);
  bool Contains(const ShellWindow* window) const;
  int Count() const;

  // The items of the "&Fenster" pop-up.
  std::vector<WindowMenuItem> MenuItems() const;
  // Commands 1000-1099: raises the n-th visible, enabled window; anything else, or no
  // such window, does nothing. Answers whether a window was raised.
  bool OnWindowCommand(int command);

 private:
  mutable std::mutex mutex_;
  std::vector<ShellWindow*> windows_;  // guarded by mutex_; front = most recent
};
