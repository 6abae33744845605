// Whether a person can answer a window of this program. Nobody can without a GUI
// application object, nor on Qt's offscreen and minimal platforms, which show nothing to
// anyone: batch programs then write their messages to the standard error and end instead
// of waiting for a message box to be answered. GUI thread only.
#pragma once

#include "platform/window/export.h"

namespace qvtwin {

QVTWINDOW_API bool PersonCanAnswer();

}  // namespace qvtwin
