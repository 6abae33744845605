// MainWaitCursor: the main window's counted wait cursor for the lifetime of a scope, from
// any thread. The constructor asks the registered main window for the wait cursor (code
// 2051), the destructor ends it (code 2052) on the same window; without a main window
// nothing happens. The window counts, so nested scopes keep the cursor until the outermost
// ends.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtcom/base/callmeback.h"

inline constexpr int kCallWaitCursorOn = 2051;
inline constexpr int kCallWaitCursorOff = 2052;

class QVTAPPL_API MainWaitCursor {
 public:
  MainWaitCursor();
  // Ends the cursor only on the window that showed it, while that window is still the
  // main window; an error of the window is swallowed, as a destructor must not throw.
  ~MainWaitCursor();
  MainWaitCursor(const MainWaitCursor&) = delete;
  MainWaitCursor& operator=(const MainWaitCursor&) = delete;

 private:
  CallMeBack* window_;
};
