// The device-independent half of Dc: mapping (GDI's formulas, rounded to the nearest
// pixel with halves away from zero) and the drawing state. Every drawing call is mapped
// here and reaches the concrete context in device pixels.
#include "platform/draw/dc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvtdraw {

namespace {

// a * b / c rounded to nearest, halves away from zero (what MulDiv does).
std::int32_t DcMulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  // A zero divisor can really occur: in isotropic mode a window of 1000 by 1 with a viewport of 1
  // by 1 has its viewport height rounded to 0, and DPtoLP then divides by it.
  if (c == 0) return 0;
  std::int64_t n = a * b;
  bool negative = (n < 0) != (c < 0);
  // Adding half the divisor before dividing rounds to nearest, and doubling both sides keeps that
  // half whole. For 5 * 1 / 2 this is (10 + 2) / 4 = 3; working on magnitudes makes -5 give -3.
  std::int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
  return static_cast<std::int32_t>(negative ? -q : q);
}

// Logical units per inch of the fixed metric and English modes.
int DcUnitsPerInch(int mode) {
  // An inch is 25.4 mm, hence 254 units of 0.1 mm. The 0 for other modes tells FixExtents that the
  // mode has no fixed scale.
  switch (mode) {
    case kMmLoMetric: return 254;
    case kMmHiMetric: return 2540;
    case kMmLoEnglish: return 100;
    case kMmHiEnglish: return 1000;
    case kMmTwips: return 1440;
    default: return 0;
  }
}

}  // namespace

Dc::~Dc() = default;

int Dc::SetMapMode(int mode) {
  int old = map_mode_;
  // Valid modes start at 1, so a result of 0 can only mean that the mode was refused and nothing
  // changed.
  if (mode < kMmText || mode > kMmAnisotropic) return 0;
  map_mode_ = mode;
  FixExtents();
  return old;
}

// Brings the extents in line with a newly set mode. Anisotropic mode matches no branch and starts
// with the extents of the mode before; the origins are kept in every mode.
void Dc::FixExtents() {
  if (map_mode_ == kMmText) {
    window_ext_ = {1, 1};
    viewport_ext_ = {1, 1};
  } else if (int upi = DcUnitsPerInch(map_mode_)) {
    window_ext_ = {upi, upi};
    // The negative height turns the y axis upwards. With 96 pixels per inch in kMmLoMetric, the
    // window is 254 by 254 and the viewport 96 by -96, so y = 254 maps to -96.
    viewport_ext_ = {LogPixelsX(), -LogPixelsY()};
  } else if (map_mode_ == kMmIsotropic) {
    AdjustIsotropic();
  }
}

Point Dc::SetWindowOrg(Point origin) {
  Point old = window_org_;
  window_org_ = origin;
  return old;
}

Point Dc::SetViewportOrg(Point origin) {
  Point old = viewport_org_;
  viewport_org_ = origin;
  return old;
}

Size Dc::SetWindowExt(Size extent) {
  Size old = window_ext_;
  // Extents serve as divisors in the mapping, so a zero is refused. The old extent is returned
  // either way, so the result does not show a refusal.
  if ((map_mode_ != kMmIsotropic && map_mode_ != kMmAnisotropic) || extent.cx == 0 ||
      extent.cy == 0)
    return old;
  window_ext_ = extent;
  // This changes the viewport extent, not the window's. In isotropic mode set the window first and
  // the viewport after it, or the new window shrinks a viewport meant for the old one.
  if (map_mode_ == kMmIsotropic) AdjustIsotropic();
  return old;
}

Size Dc::SetViewportExt(Size extent) {
  Size old = viewport_ext_;
  if ((map_mode_ != kMmIsotropic && map_mode_ != kMmAnisotropic) || extent.cx == 0 ||
      extent.cy == 0)
    return old;
  viewport_ext_ = extent;
  if (map_mode_ == kMmIsotropic) AdjustIsotropic();
  return old;
}

// Isotropic mode keeps one scale on both axes: the axis with the larger scale has its
// viewport extent shrunk to the other's scale, signs kept.
void Dc::AdjustIsotropic() {
  std::int64_t wx = std::llabs(window_ext_.cx), wy = std::llabs(window_ext_.cy);
  std::int64_t vx = std::llabs(viewport_ext_.cx), vy = std::llabs(viewport_ext_.cy);
  if (wx == 0 || wy == 0) return;
  // Compares vx / wx with vy / wy by cross-multiplying, which avoids rounding. Window 1000 by 500
  // with viewport 200 by 200 compares 100000 with 200000, so the height shrinks to 500 * 200 /
  // 1000 = 100.
  if (vx * wy > vy * wx) {
    std::int32_t x = DcMulDiv(wx, vy, wy);
    viewport_ext_.cx = viewport_ext_.cx < 0 ? -x : x;
  } else if (vx * wy < vy * wx) {
    std::int32_t y = DcMulDiv(wy, vx, wx);
    viewport_ext_.cy = viewport_ext_.cy < 0 ? -y : y;
  }
}

// The offset from the window origin is scaled and rounded, then the viewport origin is added.
// Moving the viewport origin therefore shifts a drawing by whole pixels without changing its
// rounding.
Point Dc::LPtoDP(Point p) const {
  return {DcMulDiv(p.x - window_org_.x, viewport_ext_.cx, window_ext_.cx) + viewport_org_.x,
          DcMulDiv(p.y - window_org_.y, viewport_ext_.cy, window_ext_.cy) + viewport_org_.y};
}

// The inverse of LPtoDP up to rounding. At 254 units to 96 pixels, logical 1 maps to pixel 0,
// which maps back to 0.
Point Dc::DPtoLP(Point p) const {
  return {DcMulDiv(p.x - viewport_org_.x, window_ext_.cx, viewport_ext_.cx) + window_org_.x,
          DcMulDiv(p.y - viewport_org_.y, window_ext_.cy, viewport_ext_.cy) + window_org_.y};
}

// Maps the corners rather than a corner and a size, so rectangles that share a logical edge share
// the pixel edge too. In a y-up mode top and bottom may come out in reverse order.
Rect Dc::LPtoDP(const Rect& r) const {
  Point a = LPtoDP(Point{r.left, r.top});
  Point b = LPtoDP(Point{r.right, r.bottom});
  return {a.x, a.y, b.x, b.y};
}

Size Dc::LPtoDPSize(Size s) const {
  return {DcMulDiv(s.cx, viewport_ext_.cx, window_ext_.cx),
          DcMulDiv(s.cy, viewport_ext_.cy, window_ext_.cy)};
}

Size Dc::DPtoLPSize(Size s) const {
  return {DcMulDiv(s.cx, window_ext_.cx, viewport_ext_.cx),
          DcMulDiv(s.cy, window_ext_.cy, viewport_ext_.cy)};
}

std::int32_t Dc::DeviceWidth(std::int32_t logical) const {
  // Pen widths and character advances both use the horizontal scale, without its sign. A thin pen
  // may come out as 0.
  return std::abs(LPtoDPSize(Size{logical, 0}).cx);
}

Color Dc::SetTextColor(Color color) {
  Color old = text_color_;
  text_color_ = color;
  // StateSet comes after the assignment in each setter, so an override that calls the getter sees
  // the new value.
  StateSet(DcState::kTextColor);
  return old;
}

Color Dc::SetBkColor(Color color) {
  Color old = bk_color_;
  bk_color_ = color;
  StateSet(DcState::kBkColor);
  return old;
}

int Dc::SetBkMode(int mode) {
  int old = bk_mode_;
  // An unknown mode is ignored, yet StateSet is still called below.
  if (mode == kTransparent || mode == kOpaque) bk_mode_ = mode;
  StateSet(DcState::kBkMode);
  return old;
}

std::uint32_t Dc::SetTextAlign(std::uint32_t flags) {
  std::uint32_t old = text_align_;
  text_align_ = flags;
  StateSet(DcState::kTextAlign);
  return old;
}

// Stores the font in logical units. The height is mapped when text is drawn or measured, so a
// later change of mapping also changes the size of the selected font.
FontSpec Dc::SelectFont(const FontSpec& font) {
  FontSpec old = font_;
  font_ = font;
  StateSet(DcState::kFont);
  return old;
}

Pen Dc::SelectPen(const Pen& pen) {
  Pen old = pen_;
  pen_ = pen;
  StateSet(DcState::kPen);
  return old;
}

Brush Dc::SelectBrush(const Brush& brush) {
  Brush old = brush_;
  brush_ = brush;
  StateSet(DcState::kBrush);
  return old;
}

int Dc::SetROP2(int rop) {
  int old = rop_;
  // The operation is not passed to the Device calls; a concrete context has to take it from
  // GetROP2 or follow StateSet.
  if (rop == kR2CopyPen || rop == kR2NotXorPen) rop_ = rop;
  StateSet(DcState::kRop);
  return old;
}

FontSpec Dc::DeviceFont() const {
  FontSpec device = font_;
  std::int32_t h = std::abs(LPtoDPSize(Size{0, font_.height}).cy);
  // A font whose height is not 0 keeps at least one pixel, since a height of 0 would lose the
  // requested size.
  if (h == 0 && font_.height != 0) h = 1;
  // The sign tells character height from cell height, so it is put back after scaling. A height of
  // -100 at 254 units to 96 pixels becomes -38.
  device.height = font_.height < 0 ? -h : h;
  return device;
}

// The position is kept in logical units, so a mapping changed before LineTo also moves the start
// of that line.
void Dc::MoveTo(Point p) { current_ = p; }

void Dc::LineTo(Point p) {
  // A null pen draws nothing, but the current position still advances below.
  if (!pen_.null) DeviceLine(LPtoDP(current_), LPtoDP(p), pen_, DeviceWidth(pen_.width));
  current_ = p;
}

void Dc::Rectangle(const Rect& r) {
  DeviceRectangle(LPtoDP(r), pen_, DeviceWidth(pen_.width), brush_);
}

void Dc::FillRect(const Rect& r, Color color) { DeviceFill(LPtoDP(r), color); }

void Dc::Polygon(std::span<const Point> points) {
  if (points.size() < 2) return;
  std::vector<Point> device;
  device.reserve(points.size());
  for (const Point& p : points) device.push_back(LPtoDP(p));
  DevicePolygon(device, pen_, DeviceWidth(pen_.width), brush_);
}

void Dc::TextOut(Point p, std::string_view text) { DrawText(p, text, {}); }

void Dc::ExtTextOut(Point p, std::string_view text, std::span<const std::int32_t> advances) {
  DrawText(p, text, advances);
}

// The alignment moves the reference point along the text's base line and across it;
// with an escapement both moves are turned with the text (y down on the device).
void Dc::DrawText(Point p, std::string_view text, std::span<const std::int32_t> advances) {
  FontSpec font = DeviceFont();
  std::vector<std::int32_t> device_advances;
  if (!advances.empty()) {
    device_advances.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The list gets one entry per byte of text; where the caller gave too few advances, the
      // missing ones count as 0.
      device_advances.push_back(i < advances.size() ? DeviceWidth(advances[i]) : 0);
    }
  }
  Point at = LPtoDP(p);
  // The flags overlap in their bits: kTaCenter (6) contains kTaRight (2), and kTaBaseline (24)
  // contains kTaBottom (8). The larger value thus serves as the mask, and the result must be
  // compared whole, not bit by bit.
  std::uint32_t horizontal = text_align_ & kTaCenter;
  std::uint32_t vertical = text_align_ & kTaBaseline;
  std::int32_t along = 0;
  std::int32_t across = 0;
  if (horizontal != kTaLeft) {
    std::int32_t width = 0;
    if (device_advances.empty()) {
      width = DeviceTextExtent(text, font).cx;
    } else {
      // Sums the advances after rounding to pixels, so the alignment matches the widths handed to
      // DeviceText.
      for (std::int32_t a : device_advances) width += a;
    }
    along = horizontal == kTaCenter ? width / 2 : width;
  }
  if (vertical != kTaTop) {
    TextMetrics metrics = DeviceTextMetrics(font);
    // Moving up by the ascent puts the base line on the reference point; moving up by the height
    // puts the bottom of the cell there.
    across = vertical == kTaBaseline ? metrics.ascent : metrics.height;
  }
  if (font.escapement == 0) {
    at.x -= along;
    at.y -= across;
  } else {
    const double angle = font.escapement * 0.0017453292519943295;  // tenths of degrees
    const double c = std::cos(angle), s = std::sin(angle);
    // With y down, the text runs along (c, -s) and its cell extends down along (s, c). At
    // escapement 900, along 40 and across 10 move the point 10 left and 40 down, as the text then
    // runs upwards.
    at.x -= static_cast<std::int32_t>(std::lround(along * c + across * s));
    at.y -= static_cast<std::int32_t>(std::lround(-along * s + across * c));
  }
  DeviceText(at, text, font, device_advances);
}

void Dc::Arc(const Rect& bounds, Point start, Point end) {
  if (pen_.null) return;
  Rect device = LPtoDP(bounds);
  // A y-up mode or a negative extent swaps the mapped edges, and DeviceArc expects them in order.
  Rect normal{std::min(device.left, device.right), std::min(device.top, device.bottom),
              std::max(device.left, device.right), std::max(device.top, device.bottom)};
  DeviceArc(normal, LPtoDP(start), LPtoDP(end), pen_, DeviceWidth(pen_.width));
}

void Dc::SetPixel(Point p, Color color) { DevicePixel(LPtoDP(p), color); }

void Dc::StretchImage(const Rect& r, const Image& image) {
  // The signs are checked before the casts, which would turn a negative size into a huge one. The
  // product is taken in size_t so that it does not overflow 32 bits.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) *
                                 static_cast<std::size_t>(image.height)) {
    return;
  }
  DeviceImage(LPtoDP(r), image);
}

Size Dc::GetTextExtent(std::string_view text) {
  // Measures with the font in device pixels, as drawing does, then converts back. The signs are
  // dropped because a y-up mode gives a negative height.
  Size device = DeviceTextExtent(text, DeviceFont());
  Size logical = DPtoLPSize(device);
  return {std::abs(logical.cx), std::abs(logical.cy)};
}

TextMetrics Dc::GetTextMetrics() {
  TextMetrics d = DeviceTextMetrics(DeviceFont());
  // Each value is rounded by itself, so the logical height may differ from ascent plus descent. At
  // 254 units to 96 pixels, an ascent and descent of 1 pixel give 3 each, but a height of 2 gives
  // 5.
  auto lx = [this](std::int32_t v) { return std::abs(DPtoLPSize(Size{v, 0}).cx); };
  auto ly = [this](std::int32_t v) { return std::abs(DPtoLPSize(Size{0, v}).cy); };
  TextMetrics logical;
  logical.height = ly(d.height);
  logical.internal_leading = ly(d.internal_leading);
  logical.ascent = ly(d.ascent);
  logical.descent = ly(d.descent);
  logical.average_char_width = lx(d.average_char_width);
  logical.max_char_width = lx(d.max_char_width);
  logical.external_leading = ly(d.external_leading);
  return logical;
}

}  // namespace qvtdraw
