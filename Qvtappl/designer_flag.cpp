// The designer flag, an atomic so that worker threads may read it while the GUI thread
// sets it.
#include "Qvtappl/designer_flag.h"

#include <atomic>

namespace {

std::atomic<bool> designerFlag{false};

}  // namespace

bool IsMorv() { return designerFlag.load(std::memory_order_acquire); }

void SetMorv(bool designer) { designerFlag.store(designer, std::memory_order_release); }
