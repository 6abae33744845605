// The designer's geometry of items: hit tests, moves, fitting into a group and the
// change of mapping mode; undrawing and the switched-off cross.
#include <cstdint>

#include "Qvtappl/drawing/coord_wrap.h"
#include "Qvtappl/drawing/item_marks.h"
#include "Qvtappl/drawing/map_mode_scale.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/shade_rect.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/tools/tools_device.h"

// Moves, hit-tests, fits and rescales items by changing the bounds held in their Frame(), with y
// growing upward. MoveTo and FitToGroupRect both go through Shift, which keeps the size, while the
// two ChangeMapMode methods take their scale from MapModeFactor. Erasing uses the bounds as they
// are at that moment, so it has to come before a move and drawing after it.
double MapModeFactor(int from, int to) {
  if (from == to) return 1.0;
  if ((from == kMapLoMetric && to == kMapHiMetric) || (from == kMapLoEnglish && to == kMapHiEnglish) ||
      (from == kMapLoEnglish && to == kMapHiMetric) || (from == kMapHiEnglish && to == kMapHiMetric)) {
    return 10.0;
  }
  if ((from == kMapHiMetric && to == kMapLoMetric) || (from == kMapHiEnglish && to == kMapLoEnglish) ||
      ((from == kMapLoEnglish || from == kMapHiEnglish) && to == kMapLoMetric)) {
    return 0.1;
  }
  return 1.0;
}

void CPrintItem::CalcSize(qvtdraw::Dc& /*dc*/) {}

int CPrintItem::Draw(GDICache& /*cache*/) { return 1; }

void DrawDisabledCross(CPrintItem& item, qvtdraw::Dc& dc) {
  if (!item.Flags().Is(kItemSwitchedOff) || !item.Flags().Is(kItemShowSwitchedOff) || !item.IsVisible(nullptr)) return;
  const qvtdraw::Pen old = dc.SelectPen(qvtdraw::Pen{qvtdraw::Rgb(255, 0, 0), LogPenWidth(dc)});
  const CRect& b = item.Frame().GetBounds();
  dc.MoveTo({b.left, b.top});
  dc.LineTo({b.right, b.bottom});
  dc.MoveTo({b.left, b.bottom});
  dc.LineTo({b.right, b.top});
  dc.SelectPen(old);
}

void CPrintItem::UnDraw(GDICache& cache) {
  qvtdraw::Dc& dc = cache.Dc();
  if (dc.IsPrinting() || !IsVisible(nullptr)) return;
  // The fill takes whatever background colour the context holds at the time of the call.
  dc.FillRect(ToDcRect(Frame().GetBounds()), dc.GetBkColor());
}

void UnSelectItem(CPrintItem& item, GDICache& cache) {
  // The hit goes to 0 before the redraw, because drawing code asks Frame().IsSelected(); the hit
  // point is handed back unchanged.
  item.Frame().SetHit(0, item.Frame().GetHitPoint());
  item.UnDraw(cache);
  item.Draw(cache);
}

CPrintItem* CPrintItem::Hit(const CPoint& point) {
  return IsVisible(nullptr) && RectContains(Frame().GetBounds(), point) ? this : nullptr;
}

void CPrintItem::Shift(std::int32_t dx, std::int32_t dy) {
  const CRect& b = Frame().GetBounds();
  Frame().SetRect({WrappedCoord(b.left, dx), WrappedCoord(b.top, dy), WrappedCoord(b.right, dx),
           WrappedCoord(b.bottom, dy)});
}

void CPrintItem::MoveTo(const CSize& offset, GDICache* cache) {
  Frame().SetPoint(CPoint{Frame().GetHitPoint().x - offset.cx, Frame().GetHitPoint().y - offset.cy});
  // The old place must be erased before Shift replaces the bounds. Without a cache the item moves
  // and nothing is painted.
  if (cache != nullptr) UnDraw(*cache);
  // offset.cy counts downward while y grows upward, hence the sign: a cy of 5 lowers both y edges
  // by 5.
  Shift(offset.cx, -offset.cy);
  if (cache != nullptr) Draw(*cache);
}

int CPrintItem::IsSizeable(const CPoint& /*point*/) { return kSizeNone; }

// Answers false when the item already lies inside. True means it did not, and not that it fits
// now: an item taller than the group is lined up with one edge only.
bool CPrintItem::FitToGroupRect(const CRect& rect) {
  const CRect inside = NormalizedRect(rect);
  const CRect b = NormalizedRect(Frame().GetBounds());
  if (b.left >= inside.left && b.right <= inside.right && b.top >= inside.top &&
      b.bottom <= inside.bottom) {
    return false;
  }
  // y grows upward: the bottom member is the upper edge.
  if (Frame().GetBottom() > rect.bottom) {
    // With the group's upper edge at 100 and the item's at 130, the item moves by -30.
    Shift(0, rect.bottom - Frame().GetBottom());
  } else if (Frame().GetTop() < rect.top) {
    Shift(0, rect.top - Frame().GetTop());
  }
  // Horizontally, only a left edge below 0 is corrected, and it is brought to 0.
  if (Frame().GetLeft() < 0) Shift(-Frame().GetLeft(), 0);
  return true;
}

void CPrintItem::ChangeMapMode(int from, int to) {
  const double factor = MapModeFactor(from, to);
  // Pairs without a factor skip the multiplication and keep their coordinates exactly.
  if (factor != 1.0) Frame().SetRect(MulRect(Frame().GetBounds(), factor));
}

void CPrintFont::ChangeMapMode(int from, int to) {
  CPrintItem::ChangeMapMode(from, to);
  const double factor = MapModeFactor(from, to);
  // Comparing doubles for equality works here, since MapModeFactor returns only the literals 10.0,
  // 0.1 and 1.0. A new factor there would scale the bounds but not the text offsets.
  if (factor == 10.0) Look().SetTextOffset(Look().GetTextOffsetX() * 10, Look().GetTextOffsetY() * 10);
  if (factor == 0.1) Look().SetTextOffset(Look().GetTextOffsetX() / 10, Look().GetTextOffsetY() / 10);
}
