// ShowErrorDialog: an error the program goes on from, shown in the error dialog of the
// installed user-interface services (mask_ui.h: a window program's ErrorDlg). Without
// them the text goes to the standard error stream. Thread-safe.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtcom/store/qvterror.h"

QVTAPPL_API void ShowErrorDialog(const QVTError& error);
QVTAPPL_API void ShowErrorDialog(const char* text);
