// Drawing helpers of items: the 3-D frame of controls (ShadeRect) and the drawing unit
// of a context (LogPenWidth). Rectangles are y-up logical rectangles: the bottom member
// is the upper edge.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "platform/draw/dc.h"

// Two nested outlines with pens |width| logical units wide in the system colours: each outline's
// upper and left edges with the first pen, its lower and right edges with the second.
// Sunken: button shadow and button highlight outside, 3-D dark shadow and 3-D light
// inside; raised: button highlight and 3-D dark shadow outside, 3-D light and button
// shadow inside. A positive width moves the right member in and the top member up by
// the width first, a width of 0 or below moves the bottom member up by |width|; the
// inner outline is that rectangle shrunk by |width| across and width down. The context's
// pen is given back.
QVTAPPL_API void ShadeRect(qvtdraw::Dc& dc, const CRect& rect, std::int32_t width, bool sunken);

// 10 in high English (5) and anisotropic (8), else 1.
QVTAPPL_API std::int32_t LogPenWidth(const qvtdraw::Dc& dc);
