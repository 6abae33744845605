// WarningBeep: the program's warning sound, sounded before most warning and question
// boxes. From any thread; silent without a GUI thread.
#pragma once

#include "Qvt/dialogs/export.h"

QVT_DIALOGS_API void WarningBeep();
