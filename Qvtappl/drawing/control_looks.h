// The looks of mask controls drawn by the designer and on printed masks: the button
// square of combo, date and info-list boxes with its triangle, the check box's mark and
// the radio button's circle. Rectangles are y-up (the bottom member is the upper edge);
// u is the drawing unit of the context (LogPenWidth).
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "platform/draw/dc.h"

enum class TriangleDirection { kDown, kRight };

// A square of the item's height at the right end of bounds: inset 2u, a raised frame of
// width u, inset 2u again, filled with the button face, holding a black triangle inset
// a fifth of the height.
QVTAPPL_API void DrawButtonSquare(qvtdraw::Dc& dc, const CRect& bounds, TriangleDirection direction);
// A V of three points in the 3-D dark-shadow colour, with a pen u wide, inside square.
QVTAPPL_API void DrawCheckMark(qvtdraw::Dc& dc, const CRect& square);
// A circle in square, filled with the window colour, its upper-left half in the dark
// shadow and its lower-right half in the highlight colour, pens u wide.
QVTAPPL_API void DrawRadioCircle(qvtdraw::Dc& dc, const CRect& square);
