// A window the person reads in front of the others (the print preview) keeps the keyboard
// while it is active: a field of a window behind it that its application focuses on its
// own (key entry started anew after the print) does not pull that window to the front; it
// is only noted as the field to focus, which its window focuses once it is activated.
//
// Threads: the GUI thread.
#pragma once

#include <QMdiSubWindow>
#include <QWidget>

#include "Qvt/frames/export.h"

// The dynamic property a sub-window sets (true) when it keeps the keyboard while active.
inline constexpr const char* kKeepsKeyboardProperty = "qvtKeepsKeyboard";

// Whether control may take the keyboard now: false while it lies in a sub-window that is
// not the active one of its area and the active one keeps the keyboard.
QVT_FRAMES_API bool MayTakeKeyboard(const QWidget& control);
