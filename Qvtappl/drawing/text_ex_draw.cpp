// Formatted texts: paragraphs broken into lines, clipped or justified, drawn one line
// height apart from the upper edge and turned by the item's angle about its upper-left
// corner.
#include <cstdint>
#include <vector>

#include "Qvtappl/drawing/corner_handles.h"
#include "Qvtappl/drawing/text_layout.h"
#include "Qvtappl/print/char_format_font.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/size_handles.h"
#include "platform/draw/sys_colors.h"

namespace {

// The context's font, alignment, colours and background mode as they were, given back
// at the end, so that the cache's record of them stays true for the next item.
class TextExStateGuard {
 public:
  explicit TextExStateGuard(qvtdraw::Dc& dc)
      : dc_(dc),
        font_(dc.GetFont()),
        align_(dc.GetTextAlign()),
        bk_(dc.GetBkColor()),
        text_(dc.GetTextColor()),
        mode_(dc.GetBkMode()) {}
  ~TextExStateGuard() {
    dc_.SelectFont(font_);
    dc_.SetTextAlign(align_);
    dc_.SetBkColor(bk_);
    dc_.SetTextColor(text_);
    dc_.SetBkMode(mode_);
  }
  // Not copyable, as a second guard on the same context would put the state back a second time.
  TextExStateGuard(const TextExStateGuard&) = delete;
  TextExStateGuard& operator=(const TextExStateGuard&) = delete;

 private:
  qvtdraw::Dc& dc_;
  qvtdraw::FontSpec font_;
  std::uint32_t align_;
  qvtdraw::Color bk_;
  qvtdraw::Color text_;
  int mode_;
};

}  // namespace

// Does nothing: the bounds are not fitted to the text; instead Draw lays the text out within the
// bounds.
void CPrintTextEx::CalcSize(qvtdraw::Dc& /*dc*/) {}

int CPrintTextEx::IsSizeable(const CPoint& point) { return CheckSizeRect(Frame().GetBounds(), point, 50); }

int CPrintTextEx::Draw(GDICache& cache) {
  // Held for the whole drawing. Being declared before the state guard, it is released only after
  // the context has been restored.
  CItemLock hold(Lock());
  // The flush precedes the guard, so that the state recorded and later given back is the one after
  // the flush.
  cache.Flush();
  qvtdraw::Dc& dc = cache.Dc();
  TextExStateGuard restore(dc);

  LogicalFont logical;
  CharFormatToLogFont(logical, GetCharFormat(), dc.GetMapMode(), 0, dc.LogPixelsY());
  // Font angles are in tenths of a degree: 30 degrees become 300, and anything finer than a tenth
  // is cut off.
  logical.lfEscapement = static_cast<std::int32_t>(angle_ * 10);
  logical.lfOrientation = logical.lfEscapement;
  qvtdraw::FontSpec font = FontSpecOf(logical);
  font.escapement = logical.lfEscapement;
  dc.SelectFont(font);
  // Lines run downward only while this is negative, as y grows upward: a height of -200 with a
  // spacing of 1.5 puts them -300 apart.
  const std::int32_t lineHeight = static_cast<std::int32_t>(logical.lfHeight * lineSpacing_);

  // The background follows flag 256 alone.
  dc.SetBkMode(Flags().Is(kItemTransparent) ? qvtdraw::kTransparent : qvtdraw::kOpaque);
  const std::uint32_t alignment = static_cast<std::uint32_t>(Look().GetTextAlign()) & 0x1E;
  dc.SetTextAlign(alignment);
  const qvtdraw::Color background =
      Look().GetBkColorIndex() == -1 ? Look().GetBkColor() : qvtdraw::GetSysColor(Look().GetBkColorIndex());
  dc.SetBkColor(background);
  dc.SetTextColor(Look().GetTextColorIndex() == -1 ? GetCharFormat().crTextColor
                                            : qvtdraw::GetSysColor(Look().GetTextColorIndex()));
  const CRect& b = Frame().GetBounds();
  // This fills the unturned bounds, whatever the angle, and does so even when the text background
  // is transparent.
  if ((textOptions_ & kTextFillBackground) != 0) dc.FillRect(ToDcRect(b), background);

  const std::int32_t width = b.right - b.left;
  // Measures with the font selected in the context, so that font must stay selected until the last
  // line is out.
  const TextMeasure measure = [&dc](const CString& text) { return dc.GetTextExtent(text).cx; };
  std::int32_t horizontal = 0;
  if ((alignment & 6) == qvtdraw::kTaRight) horizontal = width;
  // The anchor is counted from the left edge: for a width of 400 it is 0 for left, 200 for centred
  // and 400 for right alignment.
  if ((alignment & 6) == qvtdraw::kTaCenter) horizontal = width / 2;

  CString rest = ShownText();
  std::int32_t lineIndex = 0;
  bool stop = false;
  while (!rest.empty() && !stop) {
    // Has to be read before BreakString, which takes the paragraph out of rest.
    const bool endsWithLineFeed = rest.back() == '\n';
    const CString paragraph = BreakString(rest);
    // An empty paragraph is skipped without raising lineIndex, so it takes up no height.
    if (paragraph.empty()) continue;
    std::vector<CString> lines{paragraph};
    if ((textOptions_ & kTextWordWrap) != 0 && measure(paragraph) > width) {
      lines = WordBreakLines(paragraph, width, measure);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::int32_t offsetY = lineIndex * lineHeight;
      if (b.bottom + offsetY + lineHeight < b.top) {
        stop = true;
        break;
      }
      CString line = lines[i];
      // Clipping comes before justifying, so that the advances belong to the text that is really
      // drawn.
      if ((textOptions_ & kTextClipLines) != 0) line = ClipLine(line, width, alignment, measure);
      std::vector<std::int32_t> advances;
      const bool lastOfParagraph = i + 1 == lines.size();
      if ((textOptions_ & kTextJustify) != 0 && !(lastOfParagraph && endsWithLineFeed)) {
        advances = JustifyAdvances(line, width, measure);
      }
      // The font's escapement turns the characters, while this turns the line's starting point;
      // both must use angle_ for the lines to stay together as a block.
      const CPoint turned = RotateByDegrees(horizontal, offsetY, angle_);
      dc.ExtTextOut({b.left + turned.x, b.bottom + turned.y}, line, advances);
      ++lineIndex;
    }
  }
  if (Frame().IsSelected() && !dc.IsPrinting()) DrawCornerHandles(dc, b);
  return 1;
}
