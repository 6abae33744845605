#include "Qvt/mainframe/tile_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon TileIcon(const QColor& colour, const QString& letter) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setBrush(colour);
  painter.setPen(colour.darker());
  painter.drawRect(1, 1, 13, 13);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, letter);
  painter.end();
  return QIcon(pixmap);
}
