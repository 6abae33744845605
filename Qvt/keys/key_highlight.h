// How a field control shows that its field belongs to a key while the mask window is in
// key mode: its background turns the mask windows' key highlight colour
// (QVTAppWindow::KeyHighlightColor, light blue).
//
// Threads: GUI thread.
#pragma once

#include "Qvt/keys/export.h"

class QWidget;

// Gives the control the highlight background, or its own background back.
QVT_KEYS_API void SetKeyHighlight(QWidget& control, bool on);
QVT_KEYS_API bool HasKeyHighlight(const QWidget& control);
