// The style's standard icons (the tool bars' and the menu bar's extension arrows, the
// message boxes' signs, the file dialog's pictures) read from their image files when they
// are first drawn or measured, not when a widget asks for them. Reading the first image
// file by name makes Qt load every image format plug-in to ask which reads it; a tool bar
// asks for its extension arrow when it is made, so without this every program whose
// first window has a tool bar paid that load before the window showed, for an arrow
// drawn only when the bar overflows. The pictures are the style's own, pixel for pixel.
// Qt-free header.
#pragma once

#include "platform/window/export.h"

namespace qvtwin {

// Makes the application's style hand out its standard icons deferred: the style the
// program would have had (the platform's, or the one named by -style or QT_STYLE_OVERRIDE)
// draws everything as before.
// REQUIRES: a QApplication exists; on its thread, best before the first widget is made.
QVTWINDOW_API void DeferStandardIcons();

}  // namespace qvtwin
