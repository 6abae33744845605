// Picture items: the picture fitted into the bounds, the designer's bitmap, or an empty
// sunken frame.
#include <cstdint>

#include "Qvtappl/drawing/dib_image.h"
#include "Qvtappl/drawing/corner_handles.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/shade_rect.h"
#include "Qvtappl/print/size_handles.h"

namespace {

// The bounds reduced to the picture's proportions: full height when the picture is
// narrower than the bounds, else full width.
CRect FitToPicture(const CRect& bounds, const qvtdraw::Dc& dc, const CSize& picture) {
  // Proportions are compared in device units, because a logical unit need not be equally long in x
  // and y.
  const qvtdraw::Rect device = dc.LPtoDP(ToDcRect(bounds));
  const std::int64_t W = std::llabs(std::int64_t{device.right} - device.left);
  const std::int64_t H = std::llabs(std::int64_t{device.bottom} - device.top);
  const std::int64_t w = picture.cx, h = picture.cy;
  CRect r = bounds;
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return r;
  if (static_cast<double>(w) / static_cast<double>(h) < static_cast<double>(W) / static_cast<double>(H)) {
    // A 100 x 200 picture in 400 x 400 device units: 0.5 < 1, so the width becomes 100 * 400 / 200
    // = 200, narrowed is 0.5, and the right edge moves to half the logical width.
    const double narrowed = static_cast<double>(w * H / h) / static_cast<double>(W);
    r.right = r.left + static_cast<std::int32_t>(narrowed * (bounds.right - bounds.left));
  } else {
    // A 200 x 100 picture in 400 x 400: 400 / 200 * 100 = 200, so lowered is 0.5. The bottom
    // member, the upper edge, stays; the picture hangs from it.
    const double lowered =
        static_cast<double>(static_cast<std::int64_t>(static_cast<double>(W) / w * h)) / static_cast<double>(H);
    r.top = r.bottom + static_cast<std::int32_t>(lowered * (bounds.top - bounds.bottom));
  }
  return r;
}

}  // namespace

int CPrintBitmap::IsSizeable(const CPoint& point) { return CheckSizeRect(Frame().GetBounds(), point, 50); }

int CPrintBitmap::Render(qvtdraw::Dc& dc, const CRect& rect) {
  if (picture_ == nullptr) return 1;
  CRect target = rect;
  // An all-zero rectangle asks for the picture's own size, placed at the origin.
  if (target.left == 0 && target.top == 0 && target.right == 0 && target.bottom == 0) {
    const CSize size = GetImageSize(&dc);
    target = CRect{0, 0, size.cx, size.cy};
  }
  const qvtdraw::Image image{picture_->width, picture_->height, picture_->pixels};
  dc.StretchImage(ToDcRect(target), image);
  return 1;
}

int CPrintBitmap::Draw(GDICache& cache) {
  qvtdraw::Dc& dc = cache.Dc();
  if (!loaded_) LoadBitmapFile();
  const CRect& b = Frame().GetBounds();
  DibImage dib;
  if (picture_ != nullptr) {
    CRect r = b;
    // Fitted only when proportions are to be kept and the original-size flag is off; otherwise the
    // picture is stretched over the whole bounds.
    if ((fitFlags_ & kBitmapKeepProportions) != 0 && (fitFlags_ & kBitmapKeepOriginalSize) == 0) {
      r = FitToPicture(b, dc, GetImageSize(&dc));
    }
    // Upside down, so that the second member is the upper edge.
    Render(dc, CRect{r.left, r.bottom, r.right, r.top});
  } else if (!dib_.empty() && DecodeDib(dib_, dib)) {
    // The designer's bitmap serves only when there is no picture, and it fills the bounds whatever
    // the fit flags say.
    const qvtdraw::Image image{dib.width, dib.height, dib.pixels};
    dc.StretchImage(qvtdraw::Rect{b.left, b.bottom, b.right, b.top}, image);
  } else {
    // Also reached when dib_ holds bytes that DecodeDib refuses.
    dc.FillRect(ToDcRect(b), dc.GetBkColor());
    ShadeRect(dc, b, LogPenWidth(dc), true);
  }
  if (Frame().IsSelected() && !dc.IsPrinting()) DrawCornerHandles(dc, b);
  return 1;
}
