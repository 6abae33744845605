// WindowMaintenance: the record maintenance's side of a mask window (MaintenanceWindow):
// the function-key bar from the commands' definitions in the key table, the key entry
// and page displays, the status text, the tab bar and the title. The maintenance calls
// it from its worker; every call runs on the GUI thread, the worker waiting.
//
// Threads: any; the work is done on the GUI thread.
#pragma once

#include <mutex>
#include <vector>

#include "Qvt/app/maintenance_window.h"
#include "Qvt/windows/app/export.h"
#include "Qvt/keys/fkey_list.h"

class QVTAppWindow;

class QVT_APPUI_API WindowMaintenance final : public MaintenanceWindow {
 public:
  explicit WindowMaintenance(QVTAppWindow& window);

  void SetFKeys(const std::vector<int>& commands) override;
  // 107 on every page but the first, 108 on every page but the last.
  std::vector<int> PageKeys(int page) override;
  void ShowPageKeys(int page, const std::vector<int>& commands) override;
  void ShowKeyEntry(int keyNumber, const std::vector<int>& commands) override;
  void SetStatusText(const CString& text) override;
  void EnableTabs(bool enable) override;
  CString BaseTitle() const override;
  void SetTitle(const CString& title) override;
  FieldControl* FocusControl() const override;
  // The key path of a key field editor window, or of a mask window in key mode; else 0.
  int KeyNumber() const override;

  CString StatusText() const;
  // The commands the bar shows now, in the order they were given.
  std::vector<int> Shown() const;

 private:
  QVTAppWindow& window_;
  FKeyList list_;  // GUI thread
  mutable std::mutex mutex_;
  CString status_;           // guarded by mutex_
  std::vector<int> shown_;   // guarded by mutex_
};
