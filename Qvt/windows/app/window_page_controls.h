// The page controls of a mask window, as the program installs them
// (InstallPageControls): when the window's application asks for its controls, the
// window gets a site for them and the controls of its pages' items (MaskPageControls)
// in its client area, bound to the mask's program.
//
// A window gets the controls of all its application's pages at once, hidden, and shows
// those of the page it shows: the application moves the focus from page to page and
// reaches the controls of every page through their items.
//
// Threads: the GUI thread; the maintenance side (Maintenance()) from any thread.
#pragma once

#include <memory>
#include <vector>

#include "Qvt/windows/app/export.h"
#include "Qvt/windows/app/window_field_site.h"
#include "Qvt/windows/app/window_maintenance.h"
#include "Qvt/frames/page_controls_seam.h"

class QVT_APPUI_API WindowPageControls final : public PageControls {
 public:
  explicit WindowPageControls(QVTAppWindow& window);
  ~WindowPageControls() override;

  void ShowPage(int page) override;
  MaintenanceWindow* Maintenance() override { return &maintenance_; }
  // The controls of the page shown; null before a page is shown.
  MaskPageControls* Page() const;
  AppWindowFieldSite& Site() { return site_; }
  WindowMaintenance& MaintenanceSide() { return maintenance_; }

 private:
  std::unique_ptr<MaskPageControls> Build(int page);

  QVTAppWindow& window_;
  AppWindowFieldSite site_;
  WindowMaintenance maintenance_;
  int shown_ = 0;
  std::vector<std::unique_ptr<MaskPageControls>> pages_;  // index page - 1; go before the site
};

// Makes every mask window build its page controls (page_controls_seam.h).
QVT_APPUI_API void InstallPageControls();
