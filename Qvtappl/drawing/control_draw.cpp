// Mask controls: measuring and drawing edit fields, combo, date and info-list boxes and
// buttons.
#include <algorithm>
#include <cstdint>

#include "Qvtappl/drawing/control_looks.h"
#include "Qvtappl/drawing/text_draw_internal.h"
#include "Qvtappl/print/field_control.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/shade_rect.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtdb/fields/field_type.h"
#include "platform/draw/sys_colors.h"

namespace {

// A bound control shown in place draws the item itself.
bool ControlDrawsItself(FieldControl* control) {
  // The live check must stay first: InPlaceState is called only on a control that has passed it.
  return IsLiveFieldControl(control) && control->InPlaceState() != 0;
}

// The raw value's text of a data item; a number with the decimal separator the item
// shows (its control shows "12,40" on a German form, the cell beside it must not say
// "12.40"). REQUIRES: the item's lock.
CString RawValueOf(CPrintData& item) {
  const char* data = item.GetValue().GetData();
  CString text = data != nullptr ? CString(data) : CString();
  // Only the point is replaced: 1234.50 becomes 1234,50. Thousands separators and leading zeros
  // are the business of CPrintData::Format and do not appear here.
  if (EnumType(item.GetValue().GetTy()) == kFieldNumeric && (item.Settings().GetFormatFlags() & kFormatDecimalPoint) == 0)
    std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

void CPrintEdit::CalcSize(qvtdraw::Dc& dc) {
  CPrintData::CalcSize(dc);
  // The base call has left the size of the bare text in the frame, so height and width must be
  // read before SetRect overwrites them.
  const std::int32_t u = LogPenWidth(dc);
  const std::int32_t h = Frame().GetHeight();
  const std::int32_t textWidth = Frame().GetWidth();
  CRect b = Frame().GetBounds();
  // Left and upper edge stay, the box grows down and to the right. With u = 1 and a text 100 wide
  // and 20 high it becomes 108 wide and 4 + 24 = 28 high.
  b.top = b.bottom - 4 * u - static_cast<std::int32_t>(1.2 * h);
  b.right = b.left + 8 * u + textWidth;
  Frame().SetRect(b);
  Look().SetTextOffset(2 * u, 2 * u);
}

int CPrintEdit::Draw(GDICache& cache) {
  qvtdraw::Dc& dc = cache.Dc();
  if (IsVisible(nullptr)) ShadeRect(dc, Frame().GetBounds(), LogPenWidth(dc), true);
  // The designer shows the formatted or sample text. Elsewhere a control shown in place paints the
  // content itself, and the frame drawn above is all that is needed.
  if (IsMorv()) return CPrintData::Draw(cache);
  if (ControlDrawsItself(Link().GetBoundControl())) return 1;
  // RawValueOf needs this lock; the CPrintData::Draw path above takes its own.
  CItemLock hold(Lock());
  const std::int32_t index = Look().GetBkColorIndex();
  // The button face is lent to the look for this one call; the item's own colour index is put back
  // afterwards.
  Look().SetBkColorIndex(qvtdraw::kColorBtnFace);
  DrawItemText(*this, cache, RawValueOf(*this));
  Look().SetBkColorIndex(index);
  return 1;
}

namespace {

// Makes room for the square that DrawButtonSquare puts at the right end, as wide as the item is
// high. Runs after CPrintEdit::CalcSize, which sets the width anew, so repeated sizing does not
// add the square twice.
void WidenByHeight(CPrintItem& item) {
  CRect b = item.Frame().GetBounds();
  b.right += b.bottom - b.top;
  item.Frame().SetRect(b);
}

}  // namespace

void CPrintComboBox::CalcSize(qvtdraw::Dc& dc) {
  CPrintEdit::CalcSize(dc);
  WidenByHeight(*this);
}

int CPrintComboBox::Draw(GDICache& cache) {
  // Outside the designer nothing is drawn here, not even the frame.
  if (!IsMorv()) return 1;
  CPrintEdit::Draw(cache);
  DrawButtonSquare(cache.Dc(), Frame().GetBounds(), TriangleDirection::kDown);
  return 1;
}

void CPrintDateBox::CalcSize(qvtdraw::Dc& dc) {
  CPrintEdit::CalcSize(dc);
  WidenByHeight(*this);
}

int CPrintDateBox::Draw(GDICache& cache) {
  if (!IsMorv()) return 1;
  CPrintEdit::Draw(cache);
  DrawButtonSquare(cache.Dc(), Frame().GetBounds(), TriangleDirection::kDown);
  return 1;
}

void CPrintInfoBox::CalcSize(qvtdraw::Dc& dc) {
  CPrintEdit::CalcSize(dc);
  WidenByHeight(*this);
}

int CPrintInfoBox::Draw(GDICache& cache) {
  // Unlike combo and date boxes, this one still draws its value outside the designer, but without
  // the button.
  if (!IsMorv()) return CPrintEdit::Draw(cache);
  const std::int32_t offsetX = Look().GetTextOffsetX();
  const bool right = (Look().GetTextAlign() & 7) == qvtdraw::kTaRight;
  // Right-aligned text would end under the button square, so its offset grows by the square's
  // width for this one draw.
  if (right) Look().SetTextOffset(offsetX + Frame().GetHeight(), Look().GetTextOffsetY());
  CPrintEdit::Draw(cache);
  if (right) Look().SetTextOffset(offsetX, Look().GetTextOffsetY());
  // Drawn after the text, so that the button covers whatever reaches into its square.
  DrawButtonSquare(cache.Dc(), Frame().GetBounds(), TriangleDirection::kRight);
  return 1;
}

void CPrintButton::CalcSize(qvtdraw::Dc& dc) {
  std::int32_t h = 0;
  if (options_.ShowsValue()) {
    CPrintData::CalcSize(dc);
    h = Frame().GetHeight();
  } else {
    // A button that shows no value is sized by its caption, not by the sample text of its field.
    h = MeasureItemText(*this, dc, options_.GetCaption());
  }
  const std::int32_t u = LogPenWidth(dc);
  const std::int32_t textWidth = Frame().GetWidth();
  CRect b = Frame().GetBounds();
  b.top = b.bottom - h - 4 * u;
  b.right = b.left + 8 * u + textWidth;
  Look().SetTextOffset(2 * u, 2 * u);
  if ((options_.GetStyle() & (kButtonCheckBox | kButtonRadio)) != 0) {
    // Room for the box or circle: with u = 1 and h = 20 the item gets 40 wider and the text starts
    // at 2 * (20 + 1) = 42.
    b.right += 2 * h;
    Look().SetTextOffset(2 * (h + u), 2 * u);
  }
  Frame().SetRect(b);
}

int CPrintButton::Draw(GDICache& cache) {
  CItemLock hold(Lock());
  if (!IsVisible(nullptr)) return 1;
  qvtdraw::Dc& dc = cache.Dc();
  CString text;
  if (IsMorv()) {
    text = options_.GetCaptionSwitch() != 0 ? options_.GetCaption() : ShownText();
  } else {
    // Leaves before any frame or mark is drawn, since the control in place shows all of it.
    if (ControlDrawsItself(Link().GetBoundControl())) return 1;
    text = RawValueOf(*this);
  }
  const std::int32_t u = LogPenWidth(dc);
  const CRect& b = Frame().GetBounds();
  // As wide as the item is high, at the left end, where CalcSize moved the text out of the way.
  const CRect square{b.left, b.top, b.left + (b.bottom - b.top), b.bottom};
  if ((options_.GetStyle() & kButtonCheckBox) != 0) {
    ShadeRect(dc, square, u, true);
    dc.FillRect(ToDcRect(CRect{square.left + 2 * u, square.top + 2 * u, square.right - 2 * u,
                               square.bottom - 2 * u}),
                qvtdraw::GetSysColor(qvtdraw::kColorWindow));
    // The mark needs a value that is present and not zero; a designed check box stays empty.
    if (!IsMorv() && GetValue().GetData() != nullptr && GetValue().GetInt() != 0) {
      DrawCheckMark(dc, square);
    }
  } else if ((options_.GetStyle() & kButtonRadio) != 0) {
    DrawRadioCircle(dc, square);
  } else {
    // False gives the raised frame of a push button, true the sunken one of edit fields.
    ShadeRect(dc, b, u, false);
  }
  return DrawItemText(*this, cache, text);
}
