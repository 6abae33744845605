/*
 * Keeps the factory in the program-wide hook registry, with PageControlsHook as its key, and looks
 * it up anew for each window.
 */
#include "Qvt/frames/page_controls_seam.h"

#include <utility>

#include "platform/base/hook_registry.h"

PageControls::~PageControls() = default;

namespace {
struct PageControlsHook {
  using Value = PageControlsFactory;
  static constexpr char kName[] = "qvt.page_controls";
};
}  // namespace

PageControlsFactory SetPageControlsFactory(PageControlsFactory factory) {
  return platform::ProgramHooks().Install<PageControlsHook>(std::move(factory));
}

std::unique_ptr<PageControls> MakePageControls(QVTAppWindow& window) {
  const PageControlsFactory factory = platform::ProgramHooks().Get<PageControlsHook>();
  // Calling an empty std::function would throw, so it is tested first.
  return factory ? factory(window) : nullptr;
}
