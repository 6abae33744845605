// What the record maintenance (QVTVerw) asks of its application window beyond the
// messages of AppWindowLink: the function-key bar, the key entry display, the status
// text, the tab bar, the title and the busy state around a request. The window program's
// mask window implements it; tests implement a fake. Commands are the numbers of the
// shell's command table (136 "SPEIC", 137 " ÄND.", ...). Qt-free.
#pragma once

#include <vector>

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

class FieldControl;

class QVT_APP_API MaintenanceWindow {
 public:
  virtual ~MaintenanceWindow();
  // Shows the commands in the function-key bar.
  virtual void SetFKeys(const std::vector<int>& commands) = 0;
  // The keys the window adds for a page (its page commands).
  virtual std::vector<int> PageKeys(int page) = 0;
  // Shows a page with the commands in its bar.
  virtual void ShowPageKeys(int page, const std::vector<int>& commands) = 0;
  // Key entry for key path keyNumber of the main mask with the commands.
  virtual void ShowKeyEntry(int keyNumber, const std::vector<int>& commands) = 0;
  virtual void SetStatusText(const CString& text) = 0;
  virtual void EnableTabs(bool enable) = 0;
  // The window's base title and its title.
  virtual CString BaseTitle() const = 0;
  virtual void SetTitle(const CString& title) = 0;
  // The control that has the focus (a field control), null when none.
  virtual FieldControl* FocusControl() const = 0;
  // The key path the user works in (a key field editor, or a mask window in key entry);
  // 0 keeps the maintenance's own.
  virtual int KeyNumber() const { return 0; }
  // Around every request of the worker.
  virtual void BeginRequest() {}
  virtual void EndRequest() {}
};
