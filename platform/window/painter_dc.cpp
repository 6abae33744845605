// PainterDc: device pixels straight onto the painter. A negative font height is the
// character height (ascent + descent less the internal leading, as GDI has it); Qt's pixel
// size is the em height, which is that character height. A positive height is the cell
// height: the largest pixel size whose ascent + descent fits it. The internal leading is
// the cell less the em height.
#include "platform/window/painter_dc.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/window/text.h"

namespace qvtwin {

namespace {

QColor PainterColor(qvtdraw::Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QPen PainterPen(const qvtdraw::Pen& pen, std::int32_t width) {
  if (pen.null) return QPen(Qt::NoPen);
  QPen result(PainterColor(pen.color));
  result.setWidth(width);
  if (pen.style == qvtdraw::kPsDot) result.setStyle(Qt::DotLine);
  if (pen.style == qvtdraw::kPsDash) result.setStyle(Qt::DashLine);
  return result;
}

}  // namespace

PainterDc::PainterDc(QPainter& painter, bool printing) : painter_(painter), printing_(printing) {}

int PainterDc::LogPixelsX() const {
  QPaintDevice* device = painter_.device();
  return device != nullptr ? device->logicalDpiX() : 96;
}

int PainterDc::LogPixelsY() const {
  QPaintDevice* device = painter_.device();
  return device != nullptr ? device->logicalDpiY() : 96;
}

QFont PainterDc::MakeFont(const qvtdraw::FontSpec& font) const {
  // A font without a face takes the default family: Qt cannot record a font named by an
  // empty family into a picture (a preview page) and crashes.
  QFont result = font.face.empty() ? QFont() : QFont(ToQString(font.face));
  result.setPixelSize(std::max(1, std::abs(font.height)));
  if (font.height > 0) {
    // The cell of a font grows with its em height, not always in proportion (hinting):
    // start from the proportion and step down until the cell fits.
    const int cell_at_height = QFontMetrics(result).height();
    int pixels = std::max(1, cell_at_height > 0 ? font.height * font.height / cell_at_height : font.height);
    result.setPixelSize(pixels);
    while (pixels < font.height && QFontMetrics(result).height() < font.height) {
      result.setPixelSize(++pixels);
    }
    while (pixels > 1 && QFontMetrics(result).height() > font.height) result.setPixelSize(--pixels);
  }
  result.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
  result.setItalic(font.italic);
  result.setUnderline(font.underline);
  return result;
}

void PainterDc::ApplyRasterOperation() {
  painter_.setCompositionMode(GetROP2() == qvtdraw::kR2NotXorPen
                                  ? QPainter::RasterOp_NotSourceXorDestination
                                  : QPainter::CompositionMode_SourceOver);
}

void PainterDc::DeviceLine(qvtdraw::Point from, qvtdraw::Point to, const qvtdraw::Pen& pen,
                           std::int32_t width) {
  ApplyRasterOperation();
  painter_.setPen(PainterPen(pen, width));
  painter_.drawLine(from.x, from.y, to.x, to.y);
}

void PainterDc::DeviceRectangle(const qvtdraw::Rect& r, const qvtdraw::Pen& pen,
                                std::int32_t width, const qvtdraw::Brush& brush) {
  ApplyRasterOperation();
  painter_.setPen(PainterPen(pen, width));
  painter_.setBrush(brush.null ? QBrush(Qt::NoBrush) : QBrush(PainterColor(brush.color)));
  QRect rect = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).normalized();
  // GDI's rectangle excludes the right and bottom edge.
  painter_.drawRect(rect.adjusted(0, 0, -1, -1));
}

void PainterDc::DevicePolygon(const std::vector<qvtdraw::Point>& points,
                              const qvtdraw::Pen& pen, std::int32_t width,
                              const qvtdraw::Brush& brush) {
  ApplyRasterOperation();
  painter_.setPen(PainterPen(pen, width));
  painter_.setBrush(brush.null ? QBrush(Qt::NoBrush) : QBrush(PainterColor(brush.color)));
  QPolygon polygon;
  for (const qvtdraw::Point& p : points) polygon << QPoint(p.x, p.y);
  painter_.drawPolygon(polygon);
}

void PainterDc::DeviceFill(const qvtdraw::Rect& r, qvtdraw::Color color) {
  // Filling copies whatever the raster operation is, as FillRect does.
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QRect rect = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).normalized();
  painter_.fillRect(rect.adjusted(0, 0, -1, -1), PainterColor(color));
}

// Turned text is drawn in a frame turned about its reference point, so that the cell,
// the opaque background and given advances all follow the base line.
void PainterDc::DeviceText(qvtdraw::Point at, std::string_view text,
                           const qvtdraw::FontSpec& font,
                           std::span<const std::int32_t> advances) {
  QFont qfont = MakeFont(font);
  QFontMetrics metrics(qfont, painter_.device());
  QString value = ToQString(text);
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.translate(at.x, at.y);
  if (font.escapement != 0) painter_.rotate(-font.escapement / 10.0);
  int width = 0;
  if (advances.empty()) {
    width = metrics.horizontalAdvance(value);
  } else {
    for (std::int32_t a : advances) width += a;
  }
  if (GetBkMode() == qvtdraw::kOpaque) {
    painter_.fillRect(QRect(0, 0, width, metrics.height()), PainterColor(GetBkColor()));
  }
  painter_.setFont(qfont);
  painter_.setPen(PainterColor(GetTextColor()));
  if (advances.empty()) {
    painter_.drawText(QPoint(0, metrics.ascent()), value);
  } else {
    // One character at a time at the given advances; the texts are 1252 bytes, one
    // character each.
    int x = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
      painter_.drawText(QPoint(x, metrics.ascent()), QString(value[i]));
      if (static_cast<std::size_t>(i) < advances.size()) x += advances[static_cast<std::size_t>(i)];
    }
  }
  painter_.restore();
}

// Qt counts arc angles counter-clockwise in sixteenths of a degree, y up on the screen.
void PainterDc::DeviceArc(const qvtdraw::Rect& bounds, qvtdraw::Point start, qvtdraw::Point end,
                          const qvtdraw::Pen& pen, std::int32_t width) {
  ApplyRasterOperation();
  painter_.setPen(PainterPen(pen, width));
  painter_.setBrush(Qt::NoBrush);
  const double cx = (bounds.left + bounds.right) / 2.0;
  const double cy = (bounds.top + bounds.bottom) / 2.0;
  auto degrees = [&](qvtdraw::Point p) {
    return std::atan2(-(p.y - cy), p.x - cx) * 180.0 / 3.14159265358979323846;
  };
  const double from = degrees(start);
  double span = degrees(end) - from;
  if (span <= 0) span += 360.0;
  painter_.drawArc(QRect(QPoint(bounds.left, bounds.top), QPoint(bounds.right - 1, bounds.bottom - 1)),
                   static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16)));
}

void PainterDc::DevicePixel(qvtdraw::Point p, qvtdraw::Color color) {
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRect(p.x, p.y, 1, 1), PainterColor(color));
}

void PainterDc::DeviceImage(const qvtdraw::Rect& r, const qvtdraw::Image& image) {
  const QImage source(reinterpret_cast<const uchar*>(image.pixels.data()), image.width,
                      image.height, image.width * 4, QImage::Format_ARGB32);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const bool flipX = r.right < r.left;
  const bool flipY = r.bottom < r.top;
  const QRect target = QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                             QPoint(std::max(r.left, r.right) - 1, std::max(r.top, r.bottom) - 1));
  painter_.drawImage(target, flipX || flipY ? source.mirrored(flipX, flipY) : source);
}

qvtdraw::Size PainterDc::DeviceTextExtent(std::string_view text, const qvtdraw::FontSpec& font) {
  QFontMetrics metrics(MakeFont(font), painter_.device());
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

qvtdraw::TextMetrics PainterDc::DeviceTextMetrics(const qvtdraw::FontSpec& font) {
  const QFont qfont = MakeFont(font);
  QFontMetrics metrics(qfont, painter_.device());
  qvtdraw::TextMetrics result;
  result.height = metrics.height();
  result.internal_leading = std::max(0, metrics.height() - qfont.pixelSize());
  result.ascent = metrics.ascent();
  result.descent = metrics.descent();
  result.average_char_width = metrics.averageCharWidth();
  result.max_char_width = metrics.maxWidth();
  result.external_leading = metrics.leading();
  return result;
}

}  // namespace qvtwin
