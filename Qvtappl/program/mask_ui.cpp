// The installed user-interface services of masks.
#include "Qvtappl/program/mask_ui.h"

#include <atomic>

namespace {
std::atomic<MaskUi*> installedMaskUi{nullptr};
}  // namespace

MaskUi::~MaskUi() = default;

MaskUi* SetMaskUi(MaskUi* ui) { return installedMaskUi.exchange(ui); }

MaskUi* GetMaskUi() { return installedMaskUi.load(); }
