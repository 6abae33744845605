// The installed user-interface services of masks.
#include "Qvtappl/program/mask_ui.h"

#include "platform/base/hook_registry.h"

namespace {
// Ties the hook's name to its pointer type, so that SetMaskUi and GetMaskUi reach the same
// registry entry.
struct MaskUiHook {
  using Value = MaskUi*;
  static constexpr char kName[] = "qvtappl.mask_ui";
};
}  // namespace

MaskUi::~MaskUi() = default;

MaskUi* SetMaskUi(MaskUi* ui) { return platform::ProgramHooks().Install<MaskUiHook>(ui); }

MaskUi* GetMaskUi() { return platform::ProgramHooks().Get<MaskUiHook>(); }
