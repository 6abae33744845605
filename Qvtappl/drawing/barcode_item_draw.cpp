// Barcode items: the size of the bars (and their text) and drawing them with the text
// below, turned by the barcode's angle.
#include <cstdint>

#include "Qvtappl/drawing/item_marks.h"
#include "Qvtappl/drawing/map_cfont.h"
#include "Qvtappl/drawing/text_draw_internal.h"
#include "Qvtappl/drawing/text_layout.h"
#include "Qvtappl/drawing/corner_handles.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/item_lock.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// A text that the symbology cannot encode draws and measures no bars.
std::int32_t BarcodeWidthOf(CBarcode& barcode) {
  try {
    return barcode.Width();
  } catch (const QVTError&) {
    return 0;
  }
}

}  // namespace

void CPrintBarcode::CalcSize(qvtdraw::Dc& dc) {
  std::int32_t textHeight = 0;
  if (barcodeText_.empty()) {
    CPrintData::CalcSize(dc);
    textHeight = Frame().GetHeight();
  } else {
    SetText(barcodeText_);
    textHeight = MeasureItemText(*this, dc, barcodeText_);
  }
  CRect b = Frame().GetBounds();
  b.top = b.bottom - barcode_->GetBarcodeHeight() - (barcode_->GetShowText() != 0 ? textHeight : 0);
  barcode_->SetText(barcodeText_.empty() ? GetText() : barcodeText_);
  b.right = b.left + BarcodeWidthOf(*barcode_);
  Frame().SetRect(b);
}

int CPrintBarcode::Draw(GDICache& cache) {
  CItemLock hold(Lock());
  if (!IsVisible(nullptr)) return 1;
  qvtdraw::Dc& dc = cache.Dc();
  const CString text = barcodeText_.empty() ? ShownText() : barcodeText_;
  barcode_->SetText(text);
  cache.Flush();
  const CRect& b = Frame().GetBounds();
  barcode_->SetOrigin(b.left, b.bottom);
  try {
    barcode_->Draw(dc);
  } catch (const QVTError&) {
    // Characters outside the symbology: no bars; the text still shows what was asked.
  }
  if (barcode_->GetShowText() != 0) {
    qvtdraw::FontSpec font = MapCFont(GetCharFormat(), dc.GetMapMode());
    font.escapement = static_cast<std::int32_t>(barcode_->GetAngle() * 10);
    const qvtdraw::FontSpec oldFont = dc.SelectFont(font);
    const std::uint32_t oldAlign = dc.SetTextAlign(qvtdraw::kTaLeft | qvtdraw::kTaTop);
    const int oldMode = dc.SetBkMode(qvtdraw::kTransparent);
    const qvtdraw::Color oldColor = dc.SetTextColor(GetCharFormat().crTextColor);
    const CPoint below = RotateByDegrees(0, -barcode_->GetBarcodeHeight(), barcode_->GetAngle());
    dc.TextOut({b.left + below.x, b.bottom + below.y}, text);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
  }
  if (Frame().IsSelected() && !dc.IsPrinting()) DrawCornerHandles(dc, b);
  if (IsMorv()) DrawDisabledCross(*this, dc);
  return 1;
}
