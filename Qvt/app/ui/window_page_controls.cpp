/*
 * Connects mask windows with the controls of their pages. The installed factory makes one
 * WindowPageControls per window; its field site lasts as long as that object, while the controls
 * are built anew on each ShowPage.
 */
#include "Qvt/app/ui/window_page_controls.h"

#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/standins/qvtapp_standin.h"
#include "Qvtappl/forms/print_doc.h"

WindowPageControls::WindowPageControls(QVTAppWindow& window)
    : window_(window), site_(window, window.GetApp() != nullptr ? window.GetApp()->Running() : nullptr) {
  // A window without an application gets a site with no rights set.
  if (WindowApp* app = window_.GetApp()) site_.SetRights(app->userLevel, app->IsEditMode());
}

WindowPageControls::~WindowPageControls() { page_.reset(); }

void WindowPageControls::ShowPage(int page) {
  page_.reset();  // the controls of the page shown before
  WindowApp* app = window_.GetApp();
  CPrintGroup* shown = app != nullptr ? app->GetPage(page) : nullptr;
  // The old controls are already gone here, so a missing page or client area leaves Page() null.
  if (shown == nullptr || window_.ClientArea() == nullptr) return;
  FieldContext context;
  context.userLevel = app->userLevel;
  context.mask = app->GetMask();
  context.program = context.mask != nullptr ? context.mask->GetMac() : nullptr;
  page_ = std::make_unique<MaskPageControls>(site_, context);
  page_->Build(*shown, *window_.ClientArea());
}

void InstallPageControls() {
  SetPageControlsFactory([](QVTAppWindow& window) -> std::unique_ptr<PageControls> {
    return std::make_unique<WindowPageControls>(window);
  });
}
