// RecordingDc: a Dc that draws nothing and writes each drawing call as one line of text in
// device pixels ("line 10,20 30,40", "text 5,7 h-16 'Summe'", with " esc450" for turned
// text and " adv 8,8,9" for given advances, "arc", "pixel", "image"; a dotted or dashed pen and
// the NOT-XOR operation add " dot", " dash" and " notxor"), and on request each change
// of the drawing state ("set bkcolor #ffffff"), with fixed text metrics:
// the internal leading is a quarter of the character height (so a cell of 20 pixels holds
// characters of 16), the ascent four fifths of the cell, and every character is half the
// character height wide (rounded up). Tests of drawing code compare those lines instead
// of pixels.
#pragma once

#include <string>
#include <vector>

#include "platform/draw/dc.h"
#include "platform/draw/export.h"

namespace qvtdraw {

class QVTDRAW_API RecordingDc : public Dc {
 public:
  // A screen of 96 pixels per inch unless told otherwise.
  explicit RecordingDc(int pixels_per_inch_x = 96, int pixels_per_inch_y = 96,
                       bool printing = false);

  int LogPixelsX() const override { return ppi_x_; }
  int LogPixelsY() const override { return ppi_y_; }
  bool IsPrinting() const override { return printing_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // Also writes a line for every setter of the drawing state ("set textcolor #0000ff",
  // "set bkcolor", "set bkmode 1", "set textalign 24", "set font", "set pen", "set
  // brush", "set rop 10"); off unless asked for.
  void RecordStateChanges(bool on) { record_state_ = on; }

 protected:
  void DeviceLine(Point from, Point to, const Pen& pen, std::int32_t width) override;
  void DeviceRectangle(const Rect& r, const Pen& pen, std::int32_t width,
                       const Brush& brush) override;
  void DeviceFill(const Rect& r, Color color) override;
  void DevicePolygon(const std::vector<Point>& points, const Pen& pen, std::int32_t width,
                     const Brush& brush) override;
  void DeviceText(Point at, std::string_view text, const FontSpec& font,
                  std::span<const std::int32_t> advances) override;
  void DeviceArc(const Rect& bounds, Point start, Point end, const Pen& pen,
                 std::int32_t width) override;
  void DevicePixel(Point p, Color color) override;
  void DeviceImage(const Rect& r, const Image& image) override;
  Size DeviceTextExtent(std::string_view text, const FontSpec& font) override;
  TextMetrics DeviceTextMetrics(const FontSpec& font) override;
  void StateSet(DcState what) override;

 private:
  // " dot", " dash" and " notxor" as the pen and the raster operation ask.
  std::string PenSuffix(const Pen& pen) const;

  int ppi_x_;
  int ppi_y_;
  bool printing_;
  bool record_state_ = false;
  std::vector<std::string> lines_;
};

}  // namespace qvtdraw
