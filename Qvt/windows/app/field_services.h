// The warning beep of the field controls (a refused key or a refused store). The window
// program beeps through QApplication::beep; tests install a counter. GUI thread.
#pragma once

#include <functional>

#include "Qvt/windows/app/export.h"

// Installs beep (empty: QApplication::beep again).
QVT_APPUI_API void SetFieldBeep(std::function<void()> beep);
QVT_APPUI_API void FieldBeep();
