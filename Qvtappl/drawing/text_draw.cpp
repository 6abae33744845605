// Text items: the common drawing of every text-bearing item (DrawItemText) and the
// measuring of their texts.
#include <algorithm>

#include "Qvtappl/drawing/item_marks.h"
#include "Qvtappl/drawing/map_cfont.h"
#include "Qvtappl/drawing/text_draw_internal.h"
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

// Names the control types whose text is set in from the bounds by one pen width on each side when
// drawn.
bool HasTextInsets(CPrintItem::ControlType type) {
  return type == CPrintItem::kEdit || type == CPrintItem::kComboBox ||
         type == CPrintItem::kControl || type == CPrintItem::kInfoBox;
}

}  // namespace

void SelectItemTextState(CPrintFont& item, GDICache& cache) {
  qvtdraw::Dc& dc = cache.Dc();
  cache.SelectFont(MapCFont(item.GetCharFormat(), dc.GetMapMode()));
  cache.SetBkMode(item.Flags().Is(kItemTransparent) ? qvtdraw::kTransparent : qvtdraw::kOpaque);
  // Alignment bits outside the mask are dropped before they reach the context.
  cache.SetTextAlign(static_cast<std::uint32_t>(item.Look().GetTextAlign()) & kItemAlignBits);
}

// Answers 1 on every path, also for an invisible item. Selection has two looks: the designer fills
// the bounds with the highlight colour, except while printing, and elsewhere a dotted frame is
// drawn around the text's extent.
int DrawItemText(CPrintFont& item, GDICache& cache, const CString& text) {
  if (!item.IsVisible(nullptr)) return 1;
  qvtdraw::Dc& dc = cache.Dc();
  SelectItemTextState(item, cache);
  const TextLook& look = item.Look();
  const bool designer = IsMorv();
  if (designer && item.Frame().IsSelected() && !dc.IsPrinting()) {
    cache.SetBkColor(qvtdraw::GetSysColor(qvtdraw::kColorHighlight));
    cache.SetTextColor(qvtdraw::GetSysColor(qvtdraw::kColorHighlightText));
    // The whole bounds are filled, since the text's own background covers only the area behind the
    // characters.
    dc.FillRect(ToDcRect(item.Frame().GetBounds()), qvtdraw::GetSysColor(qvtdraw::kColorHighlight));
  } else {
    // An index of -1 selects the item's own colour; any other value is looked up as a system
    // colour. The text colour below follows the same rule.
    cache.SetBkColor(look.GetBkColorIndex() == -1 ? look.GetBkColor()
                                                  : qvtdraw::GetSysColor(look.GetBkColorIndex()));
    cache.SetTextColor(look.GetTextColorIndex() == -1 ? item.GetCharFormat().crTextColor
                                                      : qvtdraw::GetSysColor(look.GetTextColorIndex()));
  }
  const CRect saved = item.Frame().GetBounds();
  if (HasTextInsets(item.GetControlType())) {
    const std::int32_t u = LogPenWidth(dc);
    // The frame is narrowed only while the text is placed and must be set back afterwards, or each
    // drawing would shrink the item further. With a pen width of 2, x from 0 to 200 and y from 80
    // to 100 become 2 to 198 and 82 to 98.
    item.Frame().SetRect(CRect{saved.left + u, saved.top + u, saved.right - u, saved.bottom - u});
  }
  const CRect& b = item.Frame().GetBounds();
  const std::int32_t offsetX = look.GetTextOffsetX();
  const std::int32_t align = look.GetTextAlign() & 7;
  std::int32_t x = b.left + offsetX;
  if (align == qvtdraw::kTaRight) x = b.right - offsetX;
  // With x from 2 to 198 and an offset of 3, left alignment starts at 5, right alignment ends at
  // 195 and centring uses 2 + 98 + 3 = 103.
  if (align == qvtdraw::kTaCenter) x = b.left + (b.right - b.left) / 2 + offsetX;
  // The vertical offset is subtracted from the upper edge, so a positive one lowers the text.
  dc.TextOut({x, b.bottom - look.GetTextOffsetY()}, text);
  item.Frame().SetRect(saved);

  if (!designer && item.Frame().IsSelected()) {
    // Measured with the font that SelectItemTextState selected, so no other font may be selected
    // before this.
    const qvtdraw::Size extent = dc.GetTextExtent(text);
    const qvtdraw::Pen oldPen = dc.SelectPen(
        qvtdraw::Pen{qvtdraw::GetSysColor(qvtdraw::kColor3dDkShadow), 0, false, qvtdraw::kPsDot});
    const qvtdraw::Brush oldBrush = dc.SelectBrush(qvtdraw::Brush{0, true});
    dc.Rectangle({saved.left, saved.bottom, saved.left + extent.cx, saved.bottom - extent.cy});
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
  }
  if (designer) DrawDisabledCross(item, dc);
  return 1;
}

std::int32_t MeasureItemText(CPrintFont& item, qvtdraw::Dc& dc, const CString& text) {
  const CCharFormat& format = item.GetCharFormat();
  LogicalFont logical;
  CharFormatToLogFont(logical, format, dc.GetMapMode(), 0, dc.LogPixelsY());
  const qvtdraw::FontSpec old = dc.SelectFont(FontSpecOf(logical));
  const qvtdraw::Size extent = dc.GetTextExtent(text);
  std::int32_t width = extent.cx;
  if ((format.bPitchAndFamily & 3) == kPitchFixed) {
    // In a fixed-pitch font the width is counted rather than measured: 5 characters with an M of 8
    // give 40.
    width = dc.GetTextExtent("M").cx * static_cast<std::int32_t>(text.size());
  }
  // Controls get one average character more, and the metrics have to be read before the old font
  // is selected again.
  if (dynamic_cast<CPrintControl*>(&item) != nullptr) width += dc.GetTextMetrics().average_char_width;
  dc.SelectFont(old);
  const CRect& b = item.Frame().GetBounds();
  // The upper-left corner stays; the right and lower edges follow the text.
  item.Frame().SetRect(NormalizedRect(CRect{b.left, b.bottom - extent.cy, b.left + width, b.bottom}));
  // The bounds now fit the text, so an offset left from before would push it out of them.
  item.Look().SetTextOffset(0, 0);
  return extent.cy;
}

void CPrintFont::CalcSize(qvtdraw::Dc& dc) { MeasureItemText(*this, dc, GetText()); }

int CPrintFont::Draw(GDICache& cache) { return DrawItemText(*this, cache, GetText()); }
