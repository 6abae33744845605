// PainterDc: a Dc (platform/draw/dc.h) that draws with a QPainter on a widget, an image, a
// picture or a printer. The NOT-XOR raster operation needs a raster device (a widget or
// an image); elsewhere Qt draws plainly. Fonts are matched by face name; the system's fixed test font
// (DejaVu) stands in where a face is missing. Qt header.
#pragma once

#include <QPainter>

#include "platform/draw/dc.h"
#include "platform/window/export.h"

namespace qvtwin {

class QVTWINDOW_API PainterDc : public qvtdraw::Dc {
 public:
  // The painter must be active and outlive this context.
  explicit PainterDc(QPainter& painter, bool printing = false);

  int LogPixelsX() const override;
  int LogPixelsY() const override;
  bool IsPrinting() const override { return printing_; }

 protected:
  void DeviceLine(qvtdraw::Point from, qvtdraw::Point to, const qvtdraw::Pen& pen,
                  std::int32_t width) override;
  void DeviceRectangle(const qvtdraw::Rect& r, const qvtdraw::Pen& pen, std::int32_t width,
                       const qvtdraw::Brush& brush) override;
  void DeviceFill(const qvtdraw::Rect& r, qvtdraw::Color color) override;
  void DevicePolygon(const std::vector<qvtdraw::Point>& points, const qvtdraw::Pen& pen,
                     std::int32_t width, const qvtdraw::Brush& brush) override;
  void DeviceText(qvtdraw::Point at, std::string_view text, const qvtdraw::FontSpec& font,
                  std::span<const std::int32_t> advances) override;
  void DeviceArc(const qvtdraw::Rect& bounds, qvtdraw::Point start, qvtdraw::Point end,
                 const qvtdraw::Pen& pen, std::int32_t width) override;
  void DevicePixel(qvtdraw::Point p, qvtdraw::Color color) override;
  void DeviceImage(const qvtdraw::Rect& r, const qvtdraw::Image& image) override;
  qvtdraw::Size DeviceTextExtent(std::string_view text, const qvtdraw::FontSpec& font) override;
  qvtdraw::TextMetrics DeviceTextMetrics(const qvtdraw::FontSpec& font) override;

 private:
  QFont MakeFont(const qvtdraw::FontSpec& font) const;
  // The painter's composition for pen and brush drawing: the context's raster operation.
  void ApplyRasterOperation();

  QPainter& painter_;
  bool printing_;
};

}  // namespace qvtwin
