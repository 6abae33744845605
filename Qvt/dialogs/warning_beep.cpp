/*
 * Hands the warning sound on to the window platform's beep.
 */
#include "Qvt/dialogs/warning_beep.h"

#include "platform/window/gui_thread.h"

void WarningBeep() { qvtwin::Beep(); }
