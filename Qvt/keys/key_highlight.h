// How a field control shows that its field belongs to a key while the mask window is in
// key mode: its background turns light blue (RGB 210, 210, 255).
//
// Threads: GUI thread.
#pragma once

#include <QColor>

#include "Qvt/keys/export.h"

class QWidget;

inline const QColor kKeyHighlightColor(210, 210, 255);

// Gives the control the highlight background, or its own background back.
QVT_KEYS_API void SetKeyHighlight(QWidget& control, bool on);
QVT_KEYS_API bool HasKeyHighlight(const QWidget& control);
