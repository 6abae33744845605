// The selection marks of a selected item: size handles at the four corners of its
// bounds, drawn on the screen only (callers skip them while the context is printing).
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "platform/draw/dc.h"

QVTAPPL_API void DrawCornerHandles(qvtdraw::Dc& dc, const CRect& bounds);
