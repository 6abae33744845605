/*
 * Builds the field controls of each page of a mask window once, in the constructor, and afterwards
 * only switches their visibility. Build() makes the controls of one page hidden, ShowPage()
 * reveals one page's controls and hides the others, and Page() hands out the set last shown.
 * InstallPageControls() registers the factory that creates such an object for a window.
 */
#include "Qvt/windows/app/window_page_controls.h"

#include "Qvt/app/field_codes.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/forms/print_doc.h"

WindowPageControls::WindowPageControls(QVTAppWindow& window)
    : window_(window),
      site_(window, window.GetApp() != nullptr ? window.GetApp()->Running() : nullptr),
      maintenance_(window) {
  WindowApp* app = window_.GetApp();
  if (app == nullptr) return;
  site_.SetRights(app->userLevel, app->IsEditMode());
  if (window_.ClientArea() == nullptr) return;
  // A page for which Build() returns null still takes its place in the vector, so page n stays at
  // index n - 1 for the pages after it.
  for (int page = 1; page <= app->GetPageCount(); ++page) pages_.push_back(Build(page));
}

WindowPageControls::~WindowPageControls() { pages_.clear(); }

std::unique_ptr<MaskPageControls> WindowPageControls::Build(int page) {
  WindowApp* app = window_.GetApp();
  CPrintGroup* group = app != nullptr ? app->GetPage(page) : nullptr;
  if (group == nullptr || window_.ClientArea() == nullptr) return nullptr;
  FieldContext context;
  context.userLevel = app->userLevel;
  context.mask = app->GetMask();
  context.program = context.mask != nullptr ? context.mask->GetMac() : nullptr;
  auto controls = std::make_unique<MaskPageControls>(site_, context);
  controls->Build(*group, *window_.ClientArea(), false);  // hidden until its page is shown
  return controls;
}

MaskPageControls* WindowPageControls::Page() const {
  if (shown_ < 1 || shown_ > static_cast<int>(pages_.size())) return nullptr;
  return pages_[static_cast<std::size_t>(shown_ - 1)].get();
}

void WindowPageControls::ShowPage(int page) {
  // With three pages, 0 and 4 are ignored: the visible controls and shown_ stay as they were.
  if (page < 1 || page > static_cast<int>(pages_.size())) return;
  for (std::size_t at = 0; at < pages_.size(); ++at) {
    if (pages_[at] == nullptr) continue;
    const bool shown = static_cast<int>(at) + 1 == page;
    for (FieldControl* control : pages_[at]->Controls())
      if (IsLiveFieldControl(control)) control->SetShown(shown);
  }
  shown_ = page;
}

void InstallPageControls() {
  SetPageControlsFactory([](QVTAppWindow& window) -> std::unique_ptr<PageControls> {
    return std::make_unique<WindowPageControls>(window);
  });
}
