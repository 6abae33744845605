// The page controls of a mask window, as the program installs them
// (InstallPageControls): when the window's application asks for its controls, the
// window gets a site for them and, for every page it shows, the controls of that page's
// items (MaskPageControls) in its client area, bound to the mask's program.
//
// Threads: the GUI thread.
#pragma once

#include <memory>

#include "Qvt/app/ui/export.h"
#include "Qvt/app/ui/window_field_site.h"
#include "Qvt/frames/page_controls_seam.h"

class QVT_APPUI_API WindowPageControls final : public PageControls {
 public:
  explicit WindowPageControls(QVTAppWindow& window);
  ~WindowPageControls() override;

  void ShowPage(int page) override;
  // The controls of the page shown; null before a page is shown.
  MaskPageControls* Page() const { return page_.get(); }
  AppWindowFieldSite& Site() { return site_; }

 private:
  QVTAppWindow& window_;
  AppWindowFieldSite site_;
  std::unique_ptr<MaskPageControls> page_;  // goes before the site
};

// Makes every mask window build its page controls (page_controls_seam.h).
QVT_APPUI_API void InstallPageControls();
