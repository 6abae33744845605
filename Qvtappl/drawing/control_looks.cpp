// Control looks from lines, polygons and arcs of the drawing context.
#include "Qvtappl/drawing/control_looks.h"

#include <array>
#include <cmath>
#include <vector>

#include "Qvtappl/print/shade_rect.h"
#include "Qvtappl/print/size_handles.h"
#include "platform/draw/sys_colors.h"

namespace {

// Draws the decorations of mask controls straight onto a drawing context, scaled from the
// rectangle given and the context's pen unit. The routines share no state and can be called in any
// order. Each selects its own pens and brushes and puts the caller's back before it returns.
CRect InsetLook(const CRect& r, std::int32_t by) {
  return CRect{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

void DrawButtonSquare(qvtdraw::Dc& dc, const CRect& bounds, TriangleDirection direction) {
  const std::int32_t u = LogPenWidth(dc);
  const std::int32_t height = bounds.bottom - bounds.top;
  // With a height of 100 and u = 1 the square shrinks from 100 to 96 and then 92. The triangle's
  // inset is a fifth of the full height, 20 on each side, which leaves 52.
  CRect square{bounds.right - height, bounds.top, bounds.right, bounds.bottom};
  square = InsetLook(square, 2 * u);
  ShadeRect(dc, square, u, false);
  square = InsetLook(square, 2 * u);
  dc.FillRect(ToDcRect(square), qvtdraw::GetSysColor(qvtdraw::kColorBtnFace));
  const CRect t = InsetLook(square, height / 5);
  std::array<qvtdraw::Point, 3> points;
  if (direction == TriangleDirection::kDown) {
    // The flat side lies on the bottom member, the upper edge, so the tip at t.top points down.
    points = {qvtdraw::Point{t.left, t.bottom}, qvtdraw::Point{t.right, t.bottom},
              qvtdraw::Point{t.left + (t.right - t.left) / 2, t.top}};
  } else {
    points = {qvtdraw::Point{t.left, t.bottom}, qvtdraw::Point{t.left, t.top},
              qvtdraw::Point{t.right, t.top + (t.bottom - t.top) / 2}};
  }
  const qvtdraw::Pen oldPen = dc.SelectPen(qvtdraw::Pen{0, 0});
  const qvtdraw::Brush oldBrush = dc.SelectBrush(qvtdraw::Brush{0});
  dc.Polygon(points);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void DrawCheckMark(qvtdraw::Dc& dc, const CRect& square) {
  const std::int32_t w = square.right - square.left;
  const std::int32_t h = square.bottom - square.top;
  const qvtdraw::Pen old =
      dc.SelectPen(qvtdraw::Pen{qvtdraw::GetSysColor(qvtdraw::kColor3dDkShadow), LogPenWidth(dc)});
  // In a 100 x 100 square at the origin the stroke runs from (20, 50) down to (40, 20) and up to
  // (80, 80), y growing upwards.
  dc.MoveTo({square.left + w / 5, square.top + h / 2});
  dc.LineTo({square.left + 2 * w / 5, square.top + h / 5});
  dc.LineTo({square.right - w / 5, square.bottom - h / 5});
  dc.SelectPen(old);
}

void DrawRadioCircle(qvtdraw::Dc& dc, const CRect& square) {
  const std::int32_t u = LogPenWidth(dc);
  const double cx = (square.left + square.right) / 2.0;
  const double cy = (square.top + square.bottom) / 2.0;
  const double rx = (square.right - square.left) / 2.0;
  const double ry = (square.bottom - square.top) / 2.0;
  constexpr int kSteps = 32;
  std::vector<qvtdraw::Point> circle;
  circle.reserve(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    // The circle is a polygon of 32 corners, one every 11.25 degrees.
    const double a = i * 2 * 3.14159265358979323846 / kSteps;
    circle.push_back({static_cast<std::int32_t>(std::lround(cx + rx * std::cos(a))),
                      static_cast<std::int32_t>(std::lround(cy + ry * std::sin(a)))});
  }
  const qvtdraw::Pen oldPen = dc.SelectPen(qvtdraw::Pen{0, 0, true});
  const qvtdraw::Brush oldBrush = dc.SelectBrush(qvtdraw::Brush{qvtdraw::GetSysColor(qvtdraw::kColorWindow)});
  // The filled disc comes first, so that the two arcs lie over its edge.
  dc.Polygon(circle);
  const qvtdraw::Point upperRight{square.right, square.bottom};
  const qvtdraw::Point lowerLeft{square.left, square.top};
  dc.SelectPen(qvtdraw::Pen{qvtdraw::GetSysColor(qvtdraw::kColor3dDkShadow), u});
  // An arc runs counterclockwise from its first point to its second, here from the upper right
  // past the upper left. Swapping the points gives the other half.
  dc.Arc(ToDcRect(square), upperRight, lowerLeft);
  dc.SelectPen(qvtdraw::Pen{qvtdraw::GetSysColor(qvtdraw::kColorBtnHighlight), u});
  dc.Arc(ToDcRect(square), lowerLeft, upperRight);
  // The pens selected in between are not kept: oldPen from the first selection is the caller's.
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}
