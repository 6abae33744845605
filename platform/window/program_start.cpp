// The icon is drawn, not loaded, so that a program needs no resource file beside it: a
// few sizes of the same picture, from which the window system takes what it shows.
#include "platform/window/program_start.h"

#include <clocale>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include "platform/window/user_language.h"

namespace qvtwin {

namespace {

QPixmap DrawProgramIconPixmap(const ProgramIcon& icon, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(QRgb(icon.rgb)));
  const qreal corner = size / 6.0;
  painter.drawRoundedRect(QRectF(0, 0, size, size), corner, corner);
  QFont font("DejaVu Sans");
  font.setBold(true);
  font.setPixelSize(icon.letters.size() > 1 ? size * 2 / 5 : size * 3 / 5);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter,
                   QString::fromLatin1(icon.letters.data(), static_cast<qsizetype>(icon.letters.size())));
  painter.end();
  return pixmap;
}

}  // namespace

void StartWindowProgram(const ProgramIcon& icon) {
  std::setlocale(LC_NUMERIC, "C");
  InstallUserLanguage();
  QIcon window_icon;
  for (int size : {16, 32, 48, 64}) window_icon.addPixmap(DrawProgramIconPixmap(icon, size));
  QApplication::setWindowIcon(window_icon);
}

}  // namespace qvtwin
