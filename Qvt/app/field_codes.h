// The codes by which a mask window passes its field controls' reports on to the running
// application (QVTApp::Call), and the commands and edit states the controls and the
// application share. Qt-free. The application commands its controls by typed calls
// (Qvtappl/print/field_control.h).
#pragma once

#include "Qvtappl/print/field_control.h"

namespace fieldcode {

// Reports to the application.
inline constexpr int kClicked = 2002;         // first: the bound DField
inline constexpr int kPushButton = 2212;      // first: the button item
inline constexpr int kInfoButton = 2213;      // first: the info box item

// Edit states.
using fieldstate::kEditable;
using fieldstate::kLocked;

// The command of a store when a field loses the focus, and of Enter.
inline constexpr int kCommandTab = 115;
inline constexpr int kCommandEnter = 113;

}  // namespace fieldcode
