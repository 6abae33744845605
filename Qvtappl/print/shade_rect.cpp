// ShadeRect walks each outline from (right, bottom) over (left, bottom) and (left, top)
// with its first pen, then over (right, top) back to (right, bottom) with its second.
#include "Qvtappl/print/shade_rect.h"

#include <algorithm>
#include <cstdlib>

#include "Qvtappl/print/size_handles.h"
#include "platform/draw/sys_colors.h"

namespace {

std::int32_t ShadeAdd(std::int32_t value, std::int64_t delta) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value + delta, INT32_MIN, INT32_MAX));
}

void ShadeOutline(qvtdraw::Dc& dc, const CRect& r, const qvtdraw::Pen& first,
                  const qvtdraw::Pen& second) {
  dc.SelectPen(first);
  dc.MoveTo({r.right, r.bottom});
  dc.LineTo({r.left, r.bottom});
  dc.LineTo({r.left, r.top});
  dc.SelectPen(second);
  dc.LineTo({r.right, r.top});
  dc.LineTo({r.right, r.bottom});
}

}  // namespace

void ShadeRect(qvtdraw::Dc& dc, const CRect& rect, std::int32_t width, bool sunken) {
  const std::int64_t w = width;
  const std::int64_t magnitude = std::llabs(w);
  // Pens |width| logical units wide, as the insets are: a frame of the drawing unit (10
  // in high English) is one pixel on the screen, not ten.
  const std::int32_t penWidth = static_cast<std::int32_t>(std::min<std::int64_t>(magnitude, 1 << 16));
  auto penOf = [penWidth](int colorIndex) {
    qvtdraw::Pen pen;
    pen.color = qvtdraw::GetSysColor(colorIndex);
    pen.width = penWidth;
    return pen;
  };

  CRect outer = rect;
  if (w > 0) {
    outer.right = ShadeAdd(outer.right, -w);
    outer.top = ShadeAdd(outer.top, w);
  } else {
    outer.bottom = ShadeAdd(outer.bottom, magnitude);
  }
  CRect inner = outer;
  inner.left = ShadeAdd(inner.left, magnitude);
  inner.right = ShadeAdd(inner.right, -magnitude);
  inner.top = ShadeAdd(inner.top, w);
  inner.bottom = ShadeAdd(inner.bottom, -w);

  const qvtdraw::Pen oldPen = dc.GetPen();
  if (sunken) {
    ShadeOutline(dc, outer, penOf(qvtdraw::kColorBtnShadow), penOf(qvtdraw::kColorBtnHighlight));
    ShadeOutline(dc, inner, penOf(qvtdraw::kColor3dDkShadow), penOf(qvtdraw::kColor3dLight));
  } else {
    ShadeOutline(dc, outer, penOf(qvtdraw::kColorBtnHighlight), penOf(qvtdraw::kColor3dDkShadow));
    ShadeOutline(dc, inner, penOf(qvtdraw::kColor3dLight), penOf(qvtdraw::kColorBtnShadow));
  }
  dc.SelectPen(oldPen);
}

std::int32_t LogPenWidth(const qvtdraw::Dc& dc) {
  const int mode = dc.GetMapMode();
  return mode == qvtdraw::kMmHiEnglish || mode == qvtdraw::kMmAnisotropic ? 10 : 1;
}
