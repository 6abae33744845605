// Labels (the designer's comments) and lines: measuring, drawing and the line's own
// geometry.
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "Qvtappl/drawing/coord_wrap.h"
#include "Qvtappl/drawing/map_mode_scale.h"
#include "Qvtappl/print/char_format_font.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/tools/tools_device.h"
#include "platform/draw/sys_colors.h"

namespace {

// Measures, draws and hit-tests labels and lines. A label is measured and drawn with the same
// LabelFont and the same choice of text, so its bounds match what appears. A line keeps two end
// points beside the bounds of its frame, and every move or change of scale has to be applied to
// both, or the hit test and the drawing would disagree.
constexpr qvtdraw::Color kLabelTextColor = qvtdraw::Rgb(0, 150, 0);
constexpr std::int32_t kLabelPoints = 8;
constexpr std::int32_t kLineHitPixels = 6;
// Compared directly with coordinates, so it is in logical units, unlike the hit reach above, which
// is in pixels.
constexpr std::int32_t kLineEndReach = 25;

// 8-point "MS Sans Serif" for the context's mapping mode.
qvtdraw::FontSpec LabelFont(const qvtdraw::Dc& dc) {
  CCharFormat format;
  format.dwMask = CFM_SIZE | CFM_FACE;
  // yHeight is in twentieths of a point, so 8 points give 160.
  format.yHeight = kLabelPoints * 20;
  format.SetFaceName("MS Sans Serif");
  LogicalFont logical;
  CharFormatToLogFont(logical, format, dc.GetMapMode(), 0, dc.LogPixelsY());
  return FontSpecOf(logical);
}

}  // namespace

void CPrintLabel::CalcSize(qvtdraw::Dc& dc) {
  const qvtdraw::FontSpec old = dc.SelectFont(LabelFont(dc));
  const qvtdraw::Size extent = dc.GetTextExtent(comment_.empty() ? GetSymbol() : comment_);
  dc.SelectFont(old);
  const CRect& b = Frame().GetBounds();
  // The upper-left corner stays in place and the text extends down from it: left 10, upper edge
  // 100 and a text of 40 by 12 give x from 10 to 50 and y from 88 to 100.
  Frame().SetRect(NormalizedRect(CRect{b.left, b.bottom - extent.cy, b.left + extent.cx, b.bottom}));
}

int CPrintLabel::Draw(GDICache& cache) {
  qvtdraw::Dc& dc = cache.Dc();
  // Answers 1 when nothing is drawn, too. Labels show on the designer's screen only.
  if (!IsMorv() || !Comment() || dc.IsPrinting()) return 1;
  cache.SelectFont(LabelFont(dc));
  cache.SetBkMode(qvtdraw::kOpaque);
  cache.SetTextAlign(qvtdraw::kTaLeft);
  if (Frame().IsSelected()) {
    cache.SetBkColor(qvtdraw::GetSysColor(qvtdraw::kColorHighlight));
    cache.SetTextColor(qvtdraw::GetSysColor(qvtdraw::kColorHighlightText));
  } else {
    // Only the text colour is set here; the opaque text is backed by the background colour the
    // cache already holds.
    cache.SetTextColor(kLabelTextColor);
  }
  dc.TextOut({Frame().GetLeft(), Frame().GetBottom()}, comment_.empty() ? GetSymbol() : comment_);
  return 1;
}

CPrintItem* CPrintLabel::Hit(const CPoint& point) {
  // A label with Comment() off is not drawn, so it cannot be hit either.
  return Comment() ? CPrintItem::Hit(point) : nullptr;
}

int CPrintLine::Draw(GDICache& cache) {
  if (!IsVisible(nullptr)) return 1;
  qvtdraw::Dc& dc = cache.Dc();
  const qvtdraw::Pen old = dc.SelectPen(qvtdraw::Pen{color_, penWidth_});
  dc.MoveTo(ToDcPoint(start_));
  dc.LineTo(ToDcPoint(end_));
  dc.SelectPen(old);
  if (Frame().IsSelected() && !dc.IsPrinting()) {
    DrawSizeHandle(dc, start_);
    DrawSizeHandle(dc, end_);
  }
  return 1;
}

// Near the bounds (6 pixels around them at the screen's high-English size), then on the
// line to an eighth of its extent on both axes.
CPrintItem* CPrintLine::Hit(const CPoint& point) {
  const CSize reach = LogSize(CSize{kLineHitPixels, kLineHitPixels}, kMapHiEnglish);
  CRect around = NormalizedRect(Frame().GetBounds());
  around.left -= reach.cx;
  around.right += reach.cx;
  around.top -= reach.cy;
  around.bottom += reach.cy;
  if (!RectContains(around, point)) return nullptr;
  const std::int64_t dx = std::int64_t{end_.x} - start_.x;
  const std::int64_t dy = std::int64_t{end_.y} - start_.y;
  // A horizontal or vertical line has no extent to divide by on one axis, so any point within the
  // widened bounds counts as a hit.
  if (dx == 0 || dy == 0) return this;
  const auto eighth = [](std::int64_t offset, std::int64_t extent) {
    // Gives the eighth of the extent in which the offset falls. For a line of 800 by 400, the
    // offset (250, 130) gives 2.5 and 2.6, both cut to 2, a hit; (250, 160) gives 2 and 3, a miss.
    // The extents are signed, so a line running left or down has the same ratios.
    return static_cast<std::int64_t>(static_cast<double>(offset) / static_cast<double>(extent) * 8);
  };
  return eighth(point.x - start_.x, dx) == eighth(point.y - start_.y, dy) ? this : nullptr;
}

int CPrintLine::IsSizeable(const CPoint& point) {
  const auto near = [&](const CPoint& end) {
    // The reach is a square around each end, and the difference is taken in 64 bits so that
    // far-apart coordinates cannot overflow.
    return std::llabs(std::int64_t{point.x} - end.x) <= kLineEndReach &&
           std::llabs(std::int64_t{point.y} - end.y) <= kLineEndReach;
  };
  return near(start_) || near(end_) ? 2 : 0;
}

void CPrintLine::Shift(std::int32_t dx, std::int32_t dy) {
  // Moves the bounds; the end points then take the same offsets, which keeps the two in step.
  CPrintItem::Shift(dx, dy);
  start_ = CPoint{WrappedCoord(start_.x, dx), WrappedCoord(start_.y, dy)};
  end_ = CPoint{WrappedCoord(end_.x, dx), WrappedCoord(end_.y, dy)};
}

// The end points stand for the bounds.
bool CPrintLine::FitToGroupRect(const CRect& rect) {
  const CRect inside = NormalizedRect(rect);
  const auto in = [&](const CPoint& p) {
    return p.x >= inside.left && p.x <= inside.right && p.y >= inside.top && p.y <= inside.bottom;
  };
  if (in(start_) && in(end_)) return false;
  const std::int32_t upper = std::max(start_.y, end_.y);
  const std::int32_t lower = std::min(start_.y, end_.y);
  if (upper > rect.bottom) {
    // Both ends move together, so length and slope stay: ends at y 90 and 120 under an upper edge
    // of 100 move by -20 to 70 and 100.
    Shift(0, rect.bottom - upper);
  } else if (lower < rect.top) {
    Shift(0, rect.top - lower);
  }
  const std::int32_t left = std::min(start_.x, end_.x);
  if (left < 0) Shift(-left, 0);
  return true;
}

void CPrintLine::ChangeMapMode(int from, int to) {
  CPrintItem::ChangeMapMode(from, to);
  const double factor = MapModeFactor(from, to);
  // The end points need the same factor that the base class has just applied to the bounds.
  if (factor == 1.0) return;
  start_ = MulPoint(start_, factor);
  end_ = MulPoint(end_, factor);
}
