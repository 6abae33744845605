// CRectDrawer: Drag works on the normalised device rectangle (top above bottom), so the
// lower handles change its bottom member and the upper ones its top member.
#include "Qvtappl/print/rect_drawer.h"

#include <algorithm>
#include <cstdint>

#include "Qvtappl/print/size_handles.h"

namespace {

constexpr std::int32_t kDrawerHandleSize = 6;

// Adds in 64 bits and then clamps, so a far drag stops at the limit instead of wrapping:
// 2147483640 + 10 gives 2147483647.
std::int32_t DrawerAdd(std::int32_t value, std::int64_t delta) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value + delta, INT32_MIN, INT32_MAX));
}

// Only equal edges count as empty. A rectangle whose edges have crossed, say left 20 and right 10,
// is still drawn.
bool DrawerRectEmpty(const CRect& r) { return r.left == r.right || r.top == r.bottom; }

}  // namespace

CRectDrawer::CRectDrawer() = default;
CRectDrawer::~CRectDrawer() = default;

void CRectDrawer::Init(const CRect& rect, const CPoint& point, int sizeMode) {
  sizeMode_ = sizeMode;
  anchor_ = point;
  rect_ = rect;
  startRect_ = rect;
}

int CRectDrawer::HitTest(const CPoint& point) {
  sizeMode_ = CheckSizeRect(rect_, point, kDrawerHandleSize);
  anchor_ = point;
  startRect_ = rect_;
  return sizeMode_;
}

bool CRectDrawer::Drag(const CPoint& point) {
  const std::int64_t dx = std::int64_t{point.x} - anchor_.x;
  const std::int64_t dy = std::int64_t{point.y} - anchor_.y;
  // Starts from the rectangle at the beginning of the drag, not the current one, because dx and dy
  // are measured from the anchor. With the anchor at x 100, moves to 110 and then 115 shift by 10
  // and then 15, not by 25 in total.
  CRect r = startRect_;
  switch (sizeMode_) {
    case kSizeMove:
      r.left = DrawerAdd(r.left, dx);
      r.right = DrawerAdd(r.right, dx);
      r.top = DrawerAdd(r.top, dy);
      r.bottom = DrawerAdd(r.bottom, dy);
      break;
    case kSizeUpperEdge: r.top = DrawerAdd(r.top, dy); break;
    case kSizeUpperRight:
      r.right = DrawerAdd(r.right, dx);
      r.top = DrawerAdd(r.top, dy);
      break;
    case kSizeRightEdge: r.right = DrawerAdd(r.right, dx); break;
    case kSizeLowerRight:
      r.right = DrawerAdd(r.right, dx);
      r.bottom = DrawerAdd(r.bottom, dy);
      break;
    case kSizeLowerEdge: r.bottom = DrawerAdd(r.bottom, dy); break;
    case kSizeLowerLeft:
      r.left = DrawerAdd(r.left, dx);
      r.bottom = DrawerAdd(r.bottom, dy);
      break;
    case kSizeLeftEdge: r.left = DrawerAdd(r.left, dx); break;
    case kSizeUpperLeft:
      r.left = DrawerAdd(r.left, dx);
      r.top = DrawerAdd(r.top, dy);
      break;
    default: break;  // none and the unused mode change nothing
  }
  // The proposal is a copy, so a refusal leaves the current rectangle alone, and the next Drag
  // again works from the start rectangle.
  if (!AdjustPosition(r)) return false;
  rect_ = r;
  return true;
}

bool CRectDrawer::AdjustPosition(CRect& /*rect*/) { return true; }

void CRectDrawer::Draw(qvtdraw::Dc& dc) {
  qvtdraw::Pen pen;
  pen.style = penStyle_;
  pen.width = penWidth_;
  pen.color = penColor_;
  qvtdraw::Brush hollow;
  // Without a null brush, Rectangle would also fill the interior with the NOT-XOR operation.
  hollow.null = true;
  const qvtdraw::Pen oldPen = dc.SelectPen(pen);
  const qvtdraw::Brush oldBrush = dc.SelectBrush(hollow);
  const int oldRop = dc.SetROP2(qvtdraw::kR2NotXorPen);
  // Must run before drawnRect_ is replaced below. It erases with the current pen, so the pen has
  // to be the one the outline was drawn with.
  if (drawn_ != 0 && !DrawerRectEmpty(drawnRect_)) dc.Rectangle(ToDcRect(drawnRect_));
  if (!DrawerRectEmpty(rect_)) dc.Rectangle(ToDcRect(rect_));
  // Recorded even when empty, so the following Draw finds nothing to erase.
  drawnRect_ = rect_;
  drawn_ = 1;
  dc.SetROP2(oldRop);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

int CRectDrawer::SetMapMode(int mode) {
  const int old = mapMode_;
  mapMode_ = mode;
  return old;
}
