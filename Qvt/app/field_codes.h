// The commands and edit states the mask field controls and the running application
// share. Qt-free. The application commands its controls, and the controls report to the
// application, by typed calls (Qvtappl/print/field_control.h).
#pragma once

#include "Qvt/shell_commands.h"
#include "Qvtappl/print/field_control.h"

namespace fieldcode {

// Edit states.
using fieldstate::kEditable;
using fieldstate::kLocked;

// The command of a store when a field loses the focus is shellcmd::kTab, of Enter
// shellcmd::kEnter (Qvt/shell_commands.h).

}  // namespace fieldcode
