// The logon's pictures, drawn here: a band of squares that fills from the left while
// the program's name fades in, ending on the whole picture.
#include <QColor>
#include <QFont>
#include <QPainter>

#include "Qvt/program/logon_dialog.h"

std::vector<QPixmap> LogonPictures() {
  constexpr int kWidth = 293;
  constexpr int kHeight = 108;
  constexpr int kSquares = kLogonFrames - 1;
  std::vector<QPixmap> frames;
  frames.reserve(kLogonFrames);
  for (int n = 0; n < kLogonFrames; ++n) {
    QPixmap picture(kWidth, kHeight);
    picture.fill(QColor(0, 51, 102));
    QPainter painter(&picture);
    const int square = kWidth / kSquares;
    for (int i = 0; i < n && i < kSquares; ++i)
      painter.fillRect(i * square + 1, kHeight - 22, square - 2, 14, QColor(255, 204, 0));
    QColor text(255, 255, 255);
    text.setAlpha(255 * n / (kLogonFrames - 1));
    painter.setPen(text);
    QFont font = painter.font();
    font.setPointSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 8, kWidth, 60), Qt::AlignCenter, QStringLiteral("Q.V.T."));
    frames.push_back(picture);
  }
  return frames;
}
