#include "Qvt/mainframe/tile_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap DrawTile(const QColor& colour, const QString& letter) {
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
  return pixmap;
}

// The tile is drawn when it is first shown, not when the frame is built: the frame is
// made before the logon, and drawing a letter loads a bold font the logon does not need.
// Once drawn it answers as an icon made from the picture does.
class TileIconEngine final : public QIconEngine {
 public:
  TileIconEngine(const QColor& colour, const QString& letter) : colour_(colour), letter_(letter) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Drawn().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Drawn().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Drawn().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new TileIconEngine(colour_, letter_); }
  QString key() const override { return QStringLiteral("qvt-tile"); }

 private:
  const QIcon& Drawn() {
    if (drawn_.isNull()) drawn_ = QIcon(DrawTile(colour_, letter_));
    return drawn_;
  }

  QColor colour_;
  QString letter_;
  QIcon drawn_;
};

}  // namespace

QIcon TileIcon(const QColor& colour, const QString& letter) { return QIcon(new TileIconEngine(colour, letter)); }
