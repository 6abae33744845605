// Text items: the common drawing of every text-bearing item (CPrintFont::DrawText) and
// the measuring of their texts.
#include <algorithm>

#include "Qvtappl/drawing/map_cfont.h"
#include "Qvtappl/print/char_format_font.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/shade_rect.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/program/designer_flag.h"
#include "platform/draw/sys_colors.h"

namespace {

// The alignment bits a context takes from an item's alignment: left, right or centred,
// top, bottom or base line.
constexpr std::uint32_t kItemAlignBits = 0x1E;
constexpr std::int32_t kPitchFixed = 1;

bool HasTextInsets(CPrintItem::ControlType type) {
  return type == CPrintItem::kEdit || type == CPrintItem::kComboBox ||
         type == CPrintItem::kControl || type == CPrintItem::kInfoBox;
}

}  // namespace

void CPrintFont::SelectTextState(GDICache& cache) {
  qvtdraw::Dc& dc = cache.Dc();
  cache.SelectFont(MapCFont(charFormat_, dc.GetMapMode()));
  cache.SetBkMode(Is(kItemTransparent) ? qvtdraw::kTransparent : qvtdraw::kOpaque);
  cache.SetTextAlign(static_cast<std::uint32_t>(textAlign_) & kItemAlignBits);
}

int CPrintFont::DrawText(GDICache& cache, const CString& text) {
  if (!IsVisible(nullptr)) return 1;
  qvtdraw::Dc& dc = cache.Dc();
  SelectTextState(cache);
  const bool designer = IsMorv();
  if (designer && IsSelected() && !dc.IsPrinting()) {
    cache.SetBkColor(qvtdraw::GetSysColor(qvtdraw::kColorHighlight));
    cache.SetTextColor(qvtdraw::GetSysColor(qvtdraw::kColorHighlightText));
    dc.FillRect(ToDcRect(GetBounds()), qvtdraw::GetSysColor(qvtdraw::kColorHighlight));
  } else {
    cache.SetBkColor(bkColorIndex_ == -1 ? bkColor_ : qvtdraw::GetSysColor(bkColorIndex_));
    cache.SetTextColor(textColorIndex_ == -1 ? charFormat_.crTextColor
                                             : qvtdraw::GetSysColor(textColorIndex_));
  }
  const CRect saved = GetBounds();
  if (HasTextInsets(GetControlType())) {
    const std::int32_t u = LogPenWidth(dc);
    SetRect(CRect{saved.left + u, saved.top + u, saved.right - u, saved.bottom - u});
  }
  const CRect& b = GetBounds();
  std::int32_t x = b.left + textOffsetX_;
  if ((textAlign_ & 7) == qvtdraw::kTaRight) x = b.right - textOffsetX_;
  if ((textAlign_ & 7) == qvtdraw::kTaCenter) x = b.left + (b.right - b.left) / 2 + textOffsetX_;
  dc.TextOut({x, b.bottom - textOffsetY_}, text);
  SetRect(saved);

  if (!designer && IsSelected()) {
    const qvtdraw::Size extent = dc.GetTextExtent(text);
    const qvtdraw::Pen oldPen = dc.SelectPen(
        qvtdraw::Pen{qvtdraw::GetSysColor(qvtdraw::kColor3dDkShadow), 0, false, qvtdraw::kPsDot});
    const qvtdraw::Brush oldBrush = dc.SelectBrush(qvtdraw::Brush{0, true});
    dc.Rectangle({saved.left, saved.bottom, saved.left + extent.cx, saved.bottom - extent.cy});
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
  }
  if (designer) DrawDisabled(dc);
  return 1;
}

std::int32_t CPrintFont::MeasureText(qvtdraw::Dc& dc, const CString& text) {
  LogicalFont logical;
  CharFormatToLogFont(logical, charFormat_, dc.GetMapMode(), 0, dc.LogPixelsY());
  const qvtdraw::FontSpec old = dc.SelectFont(FontSpecOf(logical));
  const qvtdraw::Size extent = dc.GetTextExtent(text);
  std::int32_t width = extent.cx;
  if ((charFormat_.bPitchAndFamily & 3) == kPitchFixed) {
    width = dc.GetTextExtent("M").cx * static_cast<std::int32_t>(text.size());
  }
  if (dynamic_cast<CPrintControl*>(this) != nullptr) width += dc.GetTextMetrics().average_char_width;
  dc.SelectFont(old);
  const CRect& b = GetBounds();
  SetRect(NormalizedRect(CRect{b.left, b.bottom - extent.cy, b.left + width, b.bottom}));
  SetTextOffset(0, 0);
  return extent.cy;
}

void CPrintFont::CalcSize(qvtdraw::Dc& dc) { MeasureText(dc, GetText()); }

int CPrintFont::Draw(GDICache& cache) { return DrawText(cache, GetText()); }
