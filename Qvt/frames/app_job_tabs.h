// AppJobTabs: the page tabs of a record maintenance's window, made from its application's
// job tabs and extra tabs. It knows the kind of tabs shown (0 none, 1 job tabs, 3 extra
// tabs too) and the tab chosen last. Choosing a tab runs its function in the application
// (kind 1 for tab 0, 2 for a tab while extra tabs are shown, 3 for a job's tab); a window
// opened on a function shows that function's tab without starting it again.
//
// Threads: the GUI thread.
#pragma once

#include "Qvt/frames/export.h"

class QVTAppWindow;

class QVT_FRAMES_API AppJobTabs {
 public:
  explicit AppJobTabs(QVTAppWindow& window) : window_(window) {}
  AppJobTabs(const AppJobTabs&) = delete;
  AppJobTabs& operator=(const AppJobTabs&) = delete;

  // Labels the window's tabs after the application's jobs (no selection on the way).
  void Build();
  // The user chose the tab with that number: its function runs in the application.
  void Select(int number);
  // Shows the tab of the document function the application was started in, without
  // starting it again; no tab, no change.
  void ShowFunction(int function);

  // Tab kind: 0 none, 1 job tabs, 3 extra tabs too.
  int Kind() const { return kind_; }
  int Current() const { return current_; }

 private:
  QVTAppWindow& window_;
  int kind_ = 0;
  int current_ = -1;
};
