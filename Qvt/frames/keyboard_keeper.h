// A window working in the background (a list whose application starts its key entry late,
// a window behind the print preview whose key entry starts anew after the print) does not
// take the keyboard from the window the person works in: its control's focus would make
// the area activate that window and raise it over the others. The control is only noted
// as the field to focus, which its window focuses once it is activated.
//
// Threads: the GUI thread.
#pragma once

#include <QWidget>

#include "Qvt/frames/export.h"

// Whether control may take the keyboard now: false while it lies in a sub-window that is
// not the active one of its area.
QVT_FRAMES_API bool MayTakeKeyboard(const QWidget& control);
