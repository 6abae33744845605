// RecordingDc: drawing calls as text lines, text sizes from fixed metrics.
#include "platform/draw/recording_dc.h"


namespace qvtdraw {

namespace {

std::string RecPoint(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string RecColor(Color c) {
  static const char kHex[] = "0123456789abcdef";
  std::string s = "#";
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(c >> shift) & 0xF];
  return s;
}

// Cell and character height in pixels of a device font: a negative height gives the
// characters, a positive one the cell; cell = character + character / 4 both ways.
struct RecFontCell {
  std::int32_t cell;
  std::int32_t character;
};

RecFontCell RecCellOf(const FontSpec& font) {
  if (font.height > 0) return {font.height, font.height - font.height / 5};
  const std::int32_t character = font.height < 0 ? -font.height : 1;
  return {character + character / 4, character};
}

}  // namespace

RecordingDc::RecordingDc(int pixels_per_inch_x, int pixels_per_inch_y, bool printing)
    : ppi_x_(pixels_per_inch_x), ppi_y_(pixels_per_inch_y), printing_(printing) {}

std::string RecordingDc::PenSuffix(const Pen& pen) const {
  std::string suffix;
  if (!pen.null && pen.style == kPsDot) suffix += " dot";
  if (!pen.null && pen.style == kPsDash) suffix += " dash";
  if (GetROP2() == kR2NotXorPen) suffix += " notxor";
  return suffix;
}

void RecordingDc::DeviceLine(Point from, Point to, const Pen& pen, std::int32_t width) {
  lines_.push_back("line " + RecPoint(from) + " " + RecPoint(to) + " pen " +
                   RecColor(pen.color) + " w" + std::to_string(width) + PenSuffix(pen));
}

void RecordingDc::DeviceRectangle(const Rect& r, const Pen& pen, std::int32_t width,
                                  const Brush& brush) {
  lines_.push_back("rect " + RecPoint({r.left, r.top}) + " " + RecPoint({r.right, r.bottom}) +
                   " pen " + (pen.null ? std::string("none") : RecColor(pen.color)) + " w" +
                   std::to_string(width) + " brush " +
                   (brush.null ? std::string("none") : RecColor(brush.color)) + PenSuffix(pen));
}

void RecordingDc::DevicePolygon(const std::vector<Point>& points, const Pen& pen,
                                std::int32_t width, const Brush& brush) {
  std::string line = "poly";
  for (const Point& p : points) line += " " + RecPoint(p);
  lines_.push_back(line + " pen " + (pen.null ? std::string("none") : RecColor(pen.color)) +
                   " w" + std::to_string(width) + " brush " +
                   (brush.null ? std::string("none") : RecColor(brush.color)) + PenSuffix(pen));
}

void RecordingDc::StateSet(DcState what) {
  if (!record_state_) return;
  switch (what) {
    case DcState::kTextColor: lines_.push_back("set textcolor " + RecColor(GetTextColor())); break;
    case DcState::kBkColor: lines_.push_back("set bkcolor " + RecColor(GetBkColor())); break;
    case DcState::kBkMode: lines_.push_back("set bkmode " + std::to_string(GetBkMode())); break;
    case DcState::kTextAlign:
      lines_.push_back("set textalign " + std::to_string(GetTextAlign()));
      break;
    case DcState::kFont: {
      const FontSpec& f = GetFont();
      lines_.push_back("set font '" + f.face + "' h" + std::to_string(f.height) + " w" +
                       std::to_string(f.weight) + (f.italic ? " italic" : "") +
                       (f.underline ? " underline" : ""));
      break;
    }
    case DcState::kPen: {
      const Pen& p = GetPen();
      lines_.push_back("set pen " + (p.null ? std::string("none") : RecColor(p.color)) + " w" +
                       std::to_string(p.width) + " style " + std::to_string(p.style));
      break;
    }
    case DcState::kBrush: {
      const Brush& b = GetBrush();
      lines_.push_back("set brush " + (b.null ? std::string("none") : RecColor(b.color)));
      break;
    }
    case DcState::kRop: lines_.push_back("set rop " + std::to_string(GetROP2())); break;
  }
}

void RecordingDc::DeviceFill(const Rect& r, Color color) {
  lines_.push_back("fill " + RecPoint({r.left, r.top}) + " " + RecPoint({r.right, r.bottom}) +
                   " " + RecColor(color));
}

void RecordingDc::DeviceText(Point at, std::string_view text, const FontSpec& font,
                             std::span<const std::int32_t> advances) {
  std::string line = "text " + RecPoint(at) + " h" + std::to_string(font.height) + " " +
                     RecColor(GetTextColor()) + (GetBkMode() == kOpaque ? " opaque" : "");
  if (font.escapement != 0) line += " esc" + std::to_string(font.escapement);
  if (!advances.empty()) {
    line += " adv ";
    for (std::size_t i = 0; i < advances.size(); ++i) {
      line += (i == 0 ? "" : ",") + std::to_string(advances[i]);
    }
  }
  lines_.push_back(line + " '" + std::string(text) + "'");
}

void RecordingDc::DeviceArc(const Rect& bounds, Point start, Point end, const Pen& pen,
                            std::int32_t width) {
  lines_.push_back("arc " + RecPoint({bounds.left, bounds.top}) + " " +
                   RecPoint({bounds.right, bounds.bottom}) + " from " + RecPoint(start) +
                   " to " + RecPoint(end) + " pen " + RecColor(pen.color) + " w" +
                   std::to_string(width) + PenSuffix(pen));
}

void RecordingDc::DevicePixel(Point p, Color color) {
  lines_.push_back("pixel " + RecPoint(p) + " " + RecColor(color));
}

void RecordingDc::DeviceImage(const Rect& r, const Image& image) {
  lines_.push_back("image " + RecPoint({r.left, r.top}) + " " + RecPoint({r.right, r.bottom}) +
                   " " + std::to_string(image.width) + "x" + std::to_string(image.height));
}

Size RecordingDc::DeviceTextExtent(std::string_view text, const FontSpec& font) {
  const RecFontCell f = RecCellOf(font);
  return {static_cast<std::int32_t>(text.size()) * ((f.character + 1) / 2), f.cell};
}

TextMetrics RecordingDc::DeviceTextMetrics(const FontSpec& font) {
  const RecFontCell f = RecCellOf(font);
  TextMetrics metrics;
  metrics.height = f.cell;
  metrics.internal_leading = f.cell - f.character;
  metrics.ascent = f.cell * 4 / 5;
  metrics.descent = f.cell - metrics.ascent;
  metrics.average_char_width = (f.character + 1) / 2;
  metrics.max_char_width = f.character;
  return metrics;
}

}  // namespace qvtdraw
