// The group band: the line and the title first, then the grid dots, then the cross.
#include "Qvtappl/drawing/group_band.h"

#include <algorithm>

#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/program/designer_flag.h"
#include "platform/draw/sys_colors.h"

namespace {

bool BandMeetsClient(const CRect& group, const CRect& client) {
  const CRect g = NormalizedRect(group), c = NormalizedRect(client);
  return g.left < c.right && c.left < g.right && g.top <= c.bottom && c.top <= g.bottom;
}

// Dots at every grid step inside the part of the client area that the group covers:
// across from its left edge plus one step (not on the right edge), down from its upper
// edge minus one step (not on the lower edge).
void DrawGridDots(qvtdraw::Dc& dc, const CRect& group, const CRect& clientArea, const Raster& grid) {
  if (grid.hStep <= 0 || grid.vStep <= 0) return;
  CRect client = NormalizedRect(clientArea);
  grid.SnapToGrid(client);
  const CRect g = NormalizedRect(group);
  const CRect area{std::max(client.left, g.left), std::max(client.top, g.top),
                   std::min(client.right, g.right), std::min(client.bottom, g.bottom)};
  if (area.left >= area.right || area.top >= area.bottom) return;
  for (std::int64_t y = std::int64_t{area.bottom} - grid.vStep; y > area.top; y -= grid.vStep) {
    for (std::int64_t x = std::int64_t{area.left} + grid.hStep; x < area.right; x += grid.hStep) {
      dc.SetPixel({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}, qvtdraw::Rgb(0, 0, 0));
    }
  }
}

}  // namespace

CRect DrawGroupBand(GDICache& cache, const GroupBandLook& look, const CRect& clientArea,
                    const Raster* grid) {
  qvtdraw::Dc& dc = cache.Dc();
  if (dc.IsPrinting() || !look.visible || !BandMeetsClient(look.bounds, clientArea)) return CRect{};
  const std::int32_t windowRight = NormalizedRect(clientArea).right;
  const std::int32_t line = look.bounds.bottom;
  const qvtdraw::Color background = cache.BkColor();

  const qvtdraw::Pen oldPen = dc.SelectPen(qvtdraw::Pen{look.bandColor, 0});
  dc.MoveTo({0, line});
  dc.LineTo({windowRight, line});
  dc.SelectPen(oldPen);

  cache.SelectFont(look.titleFont);
  const qvtdraw::Size extent = dc.GetTextExtent(look.title);
  const CRect title{windowRight - 1 - extent.cx, line - extent.cy, windowRight - 1, line};
  dc.FillRect(ToDcRect(title),
              look.selected ? qvtdraw::GetSysColor(qvtdraw::kColorHighlight) : background);
  cache.SetBkMode(qvtdraw::kOpaque);
  cache.SetTextAlign(qvtdraw::kTaRight | qvtdraw::kTaTop);
  cache.SetTextColor(look.active ? background : look.bandColor);
  cache.SetBkColor(look.active ? look.bandColor : background);
  dc.TextOut({windowRight - 1, line}, look.title);
  cache.SetBkColor(background);

  if (grid != nullptr) DrawGridDots(dc, look.bounds, clientArea, *grid);
  if (IsMorv() && look.switchedOff) {
    const qvtdraw::Pen before = dc.SelectPen(qvtdraw::Pen{qvtdraw::Rgb(255, 0, 0), 1});
    dc.MoveTo({look.bounds.left, look.bounds.bottom});
    dc.LineTo({windowRight, look.bounds.top});
    dc.MoveTo({look.bounds.left, look.bounds.top});
    dc.LineTo({windowRight, look.bounds.bottom});
    dc.SelectPen(before);
  }
  return title;
}
