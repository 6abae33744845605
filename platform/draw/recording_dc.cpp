// RecordingDc: drawing calls as text lines, text sizes from fixed metrics.
#include "platform/draw/recording_dc.h"

#include <cstdlib>

namespace qvtdraw {

namespace {

std::string RecPoint(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string RecColor(Color c) {
  static const char kHex[] = "0123456789abcdef";
  std::string s = "#";
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(c >> shift) & 0xF];
  return s;
}

std::int32_t RecPixelHeight(const FontSpec& font) {
  std::int32_t h = std::abs(font.height);
  return h == 0 ? 1 : h;
}

}  // namespace

RecordingDc::RecordingDc(int pixels_per_inch_x, int pixels_per_inch_y, bool printing)
    : ppi_x_(pixels_per_inch_x), ppi_y_(pixels_per_inch_y), printing_(printing) {}

void RecordingDc::DeviceLine(Point from, Point to, const Pen& pen, std::int32_t width) {
  lines_.push_back("line " + RecPoint(from) + " " + RecPoint(to) + " pen " +
                   RecColor(pen.color) + " w" + std::to_string(width));
}

void RecordingDc::DeviceRectangle(const Rect& r, const Pen& pen, std::int32_t width,
                                  const Brush& brush) {
  lines_.push_back("rect " + RecPoint({r.left, r.top}) + " " + RecPoint({r.right, r.bottom}) +
                   " pen " + (pen.null ? std::string("none") : RecColor(pen.color)) + " w" +
                   std::to_string(width) + " brush " +
                   (brush.null ? std::string("none") : RecColor(brush.color)));
}

void RecordingDc::DeviceFill(const Rect& r, Color color) {
  lines_.push_back("fill " + RecPoint({r.left, r.top}) + " " + RecPoint({r.right, r.bottom}) +
                   " " + RecColor(color));
}

void RecordingDc::DeviceText(Point at, std::string_view text, const FontSpec& font) {
  lines_.push_back("text " + RecPoint(at) + " h" + std::to_string(font.height) + " " +
                   RecColor(GetTextColor()) + (GetBkMode() == kOpaque ? " opaque" : "") +
                   " '" + std::string(text) + "'");
}

Size RecordingDc::DeviceTextExtent(std::string_view text, const FontSpec& font) {
  std::int32_t h = RecPixelHeight(font);
  return {static_cast<std::int32_t>(text.size()) * ((h + 1) / 2), h};
}

TextMetrics RecordingDc::DeviceTextMetrics(const FontSpec& font) {
  std::int32_t h = RecPixelHeight(font);
  std::int32_t ascent = h * 4 / 5;
  return {h, ascent, h - ascent, (h + 1) / 2, h, 0};
}

}  // namespace qvtdraw
