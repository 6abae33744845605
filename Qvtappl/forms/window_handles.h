// Window handles for scripts: a script asks its document for the window its dialogs
// belong to and keeps the answer as a number. The answer is a 32-bit handle from this
// registry, never an address, so a script can neither forge a window nor reach one that
// has gone. Thread-safe.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtcom/base/callmeback.h"

namespace qvtforms {

// The handle of window, made on first use and the same for as long as it is registered;
// 0 for null.
QVTAPPL_API std::int32_t WindowHandle(CallMeBack* window);
// The window of a handle; null for 0, an unknown handle or one whose window was forgotten.
QVTAPPL_API CallMeBack* WindowFromHandle(std::int32_t handle);
// Forgets a window (called when it is destroyed); its handle is never given out again.
QVTAPPL_API void ForgetWindowHandle(CallMeBack* window);

}  // namespace qvtforms
