#include "Qvt/frames/page_controls_seam.h"

#include <utility>

PageControls::~PageControls() = default;

namespace {
PageControlsFactory& Factory() {
  static PageControlsFactory factory;
  return factory;
}
}  // namespace

PageControlsFactory SetPageControlsFactory(PageControlsFactory factory) {
  PageControlsFactory previous = std::move(Factory());
  Factory() = std::move(factory);
  return previous;
}

std::unique_ptr<PageControls> MakePageControls(QVTAppWindow& window) {
  return Factory() ? Factory()(window) : nullptr;
}
