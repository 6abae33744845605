// CBarcode's element widths, measuring and drawing. Every element is a rectangle from x
// to x + width - 1 and from 0 down to minus the height (two fifths of it for short
// bars), rotated about (0, 0) and moved to the origin, filled as a polygon. The whole
// pattern is checked before the first polygon, so a bad one draws nothing. Lengths add up
// in 64 bits and are brought back into 32.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Qvtappl/print/barcode.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// Turns a pattern string into element widths, a total width and rotated polygons. ElementsOf
// translates the characters for both measuring and drawing, so both read them the same way. The
// widths come from ComputeElementWidths, which Pattern runs; a pattern measured or drawn on its
// own therefore uses the widths left by the last Pattern call, all zero before the first.
constexpr char kBarcodeInternalError[] = "internal error in CBarcode";
constexpr double kRadiansPerDegree = 0.017453292519943295;
// w1 × 2 must fit the 16-bit element widths.
constexpr std::int32_t kMaxWideElement = INT16_MAX / 2;

struct BarcodeElement {
  std::int32_t width;
  bool bar;
  bool shortBar;
};

std::int32_t BarcodeClamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// Adds a half before flooring the magnitude, so 2.5 gives 3 and -2.5 gives -3. The limits are
// tested before the cast because converting an out-of-range double to an integer is undefined.
std::int32_t RoundHalfAway(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  if (rounded >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (rounded <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<std::int32_t>(rounded);
}

CPoint RotatePoint(double x, double y, double radians) {
  const double s = std::sin(radians);
  const double c = std::cos(radians);
  return CPoint{RoundHalfAway(s * y + c * x), RoundHalfAway(c * y - s * x)};
}

// The clamped ratio is written back, so GetRatio and the stored form show it afterwards. With
// module 10 and ratio 2.0 the widths become 10, 20, 30 and 40.
void CBarcode::ComputeElementWidths() {
  if (symbology_ == 4) {
    ratio_ = std::clamp(ratio_, 2.25, 3.0);
  } else if (symbology_ < 7 || symbology_ > 17) {
    ratio_ = std::clamp(ratio_, 2.0, 3.0);
  }
  // Symbologies 7 to 17 take the ratio unclamped, so the product needs its own limit.
  const std::int32_t wide =
      std::clamp(RoundHalfAway(module_ * ratio_), -kMaxWideElement, kMaxWideElement);
  widths_[0] = static_cast<std::int16_t>(std::clamp<std::int32_t>(module_, INT16_MIN, INT16_MAX));
  widths_[1] = static_cast<std::int16_t>(wide);
  widths_[2] = static_cast<std::int16_t>(wide * 3 / 2);
  widths_[3] = static_cast<std::int16_t>(wide * 2);
}

namespace {

std::vector<BarcodeElement> ElementsOf(const CString& pattern, const std::int16_t (&widths)[4]) {
  std::vector<BarcodeElement> elements;
  elements.reserve(pattern.size());
  for (char c : pattern) {
    if (c >= '0' && c <= '3') {
      elements.push_back({widths[c - '0'], false, false});
    } else if (c >= '5' && c <= '8') {
      elements.push_back({widths[c - '5'], true, false});
    } else if (c >= 'A' && c <= 'D') {
      elements.push_back({widths[c - 'A'], true, true});
    } else {
      throw QVTError(kBarcodeInternalError);
    }
  }
  return elements;
}

}  // namespace

std::int32_t CBarcode::PatternWidth(const CString& pattern) const {
  std::int64_t width = 0;
  for (const BarcodeElement& e : ElementsOf(pattern, widths_)) width += e.width;
  return BarcodeClamp32(width);
}

// Pattern runs first and refreshes widths_; it may also rewrite the ratio and the data text, so
// measuring changes the object.
std::int32_t CBarcode::Width() { return PatternWidth(Pattern()); }

void CBarcode::Draw(qvtdraw::Dc& dc) { DrawPattern(dc, Pattern()); }

void CBarcode::DrawPattern(qvtdraw::Dc& dc, const CString& pattern) const {
  // Translated before the pens are touched, so a throw leaves the selection of dc as it was.
  const std::vector<BarcodeElement> elements = ElementsOf(pattern, widths_);
  qvtdraw::Pen barPen;
  barPen.color = barColor_;
  qvtdraw::Brush barBrush;
  barBrush.color = barColor_;
  qvtdraw::Pen spacePen;
  spacePen.color = spaceColor_;
  qvtdraw::Brush spaceBrush;
  spaceBrush.color = spaceColor_;
  const qvtdraw::Pen oldPen = dc.SelectPen(barPen);
  const qvtdraw::Brush oldBrush = dc.SelectBrush(barBrush);

  const double radians = angle_ * kRadiansPerDegree;
  const std::int64_t fullHeight = height_;
  const std::int64_t shortHeight = fullHeight * 2 / 5;
  // Matches the bar pen and brush selected above; from here they change only when bar and space
  // alternate.
  bool barSelected = true;
  std::int64_t x = 0;
  for (const BarcodeElement& e : elements) {
    if (e.bar != barSelected) {
      dc.SelectPen(e.bar ? barPen : spacePen);
      dc.SelectBrush(e.bar ? barBrush : spaceBrush);
      barSelected = e.bar;
    }
    const double left = static_cast<double>(x);
    // The right edge is inclusive: width 10 at x 0 spans 0 to 9, and the next element starts at
    // 10.
    const double right = static_cast<double>(x + e.width - 1);
    const double low = -static_cast<double>(e.shortBar ? shortHeight : fullHeight);
    const double xs[4] = {left, right, right, left};
    const double ys[4] = {0, 0, low, low};
    qvtdraw::Point corners[4];
    for (int i = 0; i < 4; ++i) {
      // Each corner is rotated from the running x, not from the previous corner, so rounding
      // errors do not add up along the barcode.
      const CPoint p = RotatePoint(xs[i], ys[i], radians);
      corners[i] = {BarcodeClamp32(std::int64_t{p.x} + originX_),
                    BarcodeClamp32(std::int64_t{p.y} + originY_)};
    }
    dc.Polygon(corners);
    x += e.width;
  }
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}
