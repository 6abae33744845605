// Size handles of the designer: which edge or corner of an item's rectangle a point
// grabs (CheckSizeRect), the square of a handle (GetSizeRect) and drawing one handle.
// Rectangles are in y-up logical units, where the bottom member is the upper edge; the
// size modes are named by the visual position of their handle. Pure functions.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "platform/draw/dc.h"

// Which edge or corner a drag changes (the items' SizeMode).
enum SizeMode : int {
  kSizeNone = 0,
  kSizeMove = 1,
  kSizeUnused = 2,  // never reported
  kSizeUpperEdge = 3,
  kSizeUpperRight = 4,
  kSizeRightEdge = 5,
  kSizeLowerRight = 6,
  kSizeLowerEdge = 7,
  kSizeLowerLeft = 8,
  kSizeLeftEdge = 9,
  kSizeUpperLeft = 10,
};

// The square of side 2 × (size / 2) centred on the point, normalised.
QVTAPPL_API CRect GetSizeRect(const CPoint& point, std::int32_t size);
// The size mode of the point: kSizeNone outside the rectangle grown by size / 2, a
// corner square (tested left-top, right-top, left-bottom, right-bottom), an edge band
// (top, bottom, left, right member), else kSizeMove. Points on a right or bottom border
// are outside, as GDI has it.
QVTAPPL_API int CheckSizeRect(const CRect& rect, const CPoint& point, std::int32_t size);
// One handle: a square of 6 × 6 screen pixels (in units of the context's mapping mode)
// centred on the point, filled with the system highlight colour.
QVTAPPL_API void DrawSizeHandle(qvtdraw::Dc& dc, const CPoint& point);

// Rectangle helpers shared by the designer's drawing.
QVTAPPL_API CRect NormalizedRect(const CRect& rect);
// left <= x < right and top <= y < bottom of the normalised rectangle.
QVTAPPL_API bool RectContains(const CRect& rect, const CPoint& point);
QVTAPPL_API qvtdraw::Rect ToDcRect(const CRect& rect);
QVTAPPL_API qvtdraw::Point ToDcPoint(const CPoint& point);
