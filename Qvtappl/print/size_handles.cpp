// Size handles: the hit test goes corners first, then edges, as the designer's handles
// overlap at the corners.
#include "Qvtappl/print/size_handles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "Qvtappl/tools/tools_device.h"
#include "platform/draw/sys_colors.h"

namespace {

// Screen pixels, not logical units: DrawSizeHandle converts them, while the hit test takes its
// size from the caller.
constexpr std::int32_t kHandlePixels = 6;

// The rectangle from (left, top) to (right, bottom), computed in 64 bits and clamped.
CRect HandleRectOf(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  // An edge near the 32-bit limits moved outwards stops at the limit: INT32_MAX + 3 stays
  // INT32_MAX instead of wrapping to the far side.
  auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return CRect{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

}  // namespace

CRect NormalizedRect(const CRect& rect) {
  return CRect{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
               std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

bool RectContains(const CRect& rect, const CPoint& point) {
  const CRect r = NormalizedRect(rect);
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// Members are copied as they stand, so a swapped rectangle stays swapped.
qvtdraw::Rect ToDcRect(const CRect& rect) {
  return qvtdraw::Rect{rect.left, rect.top, rect.right, rect.bottom};
}

qvtdraw::Point ToDcPoint(const CPoint& point) { return qvtdraw::Point{point.x, point.y}; }

CRect GetSizeRect(const CPoint& point, std::int32_t size) {
  // Halving drops the odd unit: size 7 gives s = 3 and a square of side 6. Size 0 or 1 gives an
  // empty square, which contains no point.
  const std::int64_t s = size / 2;
  return NormalizedRect(HandleRectOf(std::int64_t{point.x} - s, std::int64_t{point.y} - s,
                                     std::int64_t{point.x} + s, std::int64_t{point.y} + s));
}

int CheckSizeRect(const CRect& rect, const CPoint& point, std::int32_t size) {
  const std::int64_t s = size / 2;
  const std::int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  // The growth goes outwards only while left <= right and top <= bottom; swapped members would
  // shrink the area. With left 0, right 100 and size 6, x from -3 to 102 passes.
  if (!RectContains(HandleRectOf(l - s, t - s, r + s, b + s), point)) return kSizeNone;
  struct Corner {
    std::int32_t x, y;
    int mode;
  };
  const std::array<Corner, 4> corners = {{{rect.left, rect.top, kSizeLowerLeft},
                                          {rect.right, rect.top, kSizeLowerRight},
                                          {rect.left, rect.bottom, kSizeUpperLeft},
                                          {rect.right, rect.bottom, kSizeUpperRight}}};
  // On a small rectangle the first match wins: with left 0, right 4 and s = 3 the squares span -3
  // to 2 and 1 to 6, so x = 1 goes to the left corner.
  for (const Corner& c : corners) {
    if (RectContains(GetSizeRect(CPoint{c.x, c.y}, size), point)) return c.mode;
  }
  struct Band {
    CRect area;
    int mode;
  };
  // Bands fill the gaps between corner squares. On a side shorter than 2 × s the band's ends swap
  // and RectContains turns them round, but that stretch lies within the corner squares, which have
  // already answered.
  const std::array<Band, 4> bands = {{{HandleRectOf(l + s, t - s, r - s, t + s), kSizeLowerEdge},
                                      {HandleRectOf(l + s, b - s, r - s, b + s), kSizeUpperEdge},
                                      {HandleRectOf(l - s, t + s, l + s, b - s), kSizeLeftEdge},
                                      {HandleRectOf(r - s, t + s, r + s, b - s), kSizeRightEdge}}};
  for (const Band& band : bands) {
    if (RectContains(band.area, point)) return band.mode;
  }
  return kSizeMove;
}

void DrawSizeHandle(qvtdraw::Dc& dc, const CPoint& point) {
  const CSize logical = LogSize(CSize{kHandlePixels, kHandlePixels}, dc.GetMapMode());
  // The absolute values keep the half sizes from going negative, whatever sign the mapping mode
  // gives an axis.
  const std::int64_t hx = std::abs(logical.cx) / 2, hy = std::abs(logical.cy) / 2;
  const CRect square = HandleRectOf(std::int64_t{point.x} - hx, std::int64_t{point.y} - hy,
                                    std::int64_t{point.x} + hx, std::int64_t{point.y} + hy);
  dc.FillRect(ToDcRect(square), qvtdraw::GetSysColor(qvtdraw::kColorHighlight));
}
