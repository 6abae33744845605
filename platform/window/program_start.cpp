// The icon is drawn, not loaded, so that a program needs no resource file beside it: a
// few sizes of the same picture, from which the window system takes what it shows. Its
// letters are strokes, not text: the font they would need costs a start more than the
// whole rest of the icon.
#include "platform/window/program_start.h"

#include <algorithm>
#include <clocale>
#include <string_view>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QString>

#include "platform/window/deferred_icons.h"
#include "platform/window/icon_letters.h"
#include "platform/window/user_language.h"

namespace qvtwin {

namespace {

// The letters stand centred on the square, stroked in white: capitals from strokes of
// their own, anything else from a font (no program's icon has one so far).
void DrawLetters(QPainter& painter, std::string_view letters, int size) {
  const auto count = static_cast<qreal>(letters.size());
  // Letter boxes of 4 x 6 units with a gap of 1.5 units between them.
  const qreal height = size * (letters.size() > 2 ? 0.28 : letters.size() > 1 ? 0.36 : 0.5);
  const qreal unit = height / 6;
  const qreal width = (count * 4 + (count - 1) * 1.5) * unit;
  QPen pen(Qt::white, std::max(1.5, unit * (letters.size() > 1 ? 1.1 : 1.3)), Qt::SolidLine, Qt::RoundCap,
           Qt::RoundJoin);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen);
  qreal left = (size - width) / 2;
  const qreal top = (size - height) / 2;
  for (const char letter : letters) {
    const QPainterPath strokes = IconLetterStrokes(letter);
    if (!strokes.isEmpty()) {
      painter.save();
      painter.translate(left, top);
      painter.scale(unit, unit);
      pen.setWidthF(pen.widthF() / unit);
      painter.setPen(pen);
      painter.drawPath(strokes);
      pen.setWidthF(pen.widthF() * unit);
      painter.restore();
    } else {
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setBold(true);
      font.setPixelSize(static_cast<int>(height * 1.3));
      painter.setFont(font);
      painter.drawText(QRectF(left - unit, 0, 6 * unit, size), Qt::AlignCenter, QString(QLatin1Char(letter)));
    }
    left += 5.5 * unit;
  }
}

QPixmap DrawProgramIconPixmap(const ProgramIcon& icon, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(QRgb(icon.rgb)));
  const qreal corner = size / 6.0;
  painter.drawRoundedRect(QRectF(0, 0, size, size), corner, corner);
  DrawLetters(painter, icon.letters, size);
  painter.end();
  return pixmap;
}

}  // namespace

void StartWindowProgram(const ProgramIcon& icon) {
  std::setlocale(LC_NUMERIC, "C");
  InstallUserLanguage();
  DeferStandardIcons();
  QIcon window_icon;
  // Drawn once large and scaled down: rasterising the letters' curves is the dear part.
  const QPixmap large = DrawProgramIconPixmap(icon, 64);
  for (int size : {16, 32, 48})
    window_icon.addPixmap(large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  window_icon.addPixmap(large);
  QApplication::setWindowIcon(window_icon);
}

}  // namespace qvtwin
