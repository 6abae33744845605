// The logon's pictures: a band of squares that fills from the left while the program's
// name fades in, ending on the whole picture. Each is drawn when it is shown, so the
// logon costs its start no more than the first picture.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <algorithm>

#include "Qvt/program/logon_dialog.h"

void DrawLogonPicture(QPainter& painter, int n) {
  constexpr int kWidth = 293;
  constexpr int kHeight = 108;
  constexpr int kSquares = kLogonFrames - 1;
  n = std::clamp(n, 0, kLogonFrames - 1);
  painter.save();
  painter.fillRect(0, 0, kWidth, kHeight, QColor(0, 51, 102));
  const int square = kWidth / kSquares;
  for (int i = 0; i < n && i < kSquares; ++i)
    painter.fillRect(i * square + 1, kHeight - 22, square - 2, 14, QColor(255, 204, 0));
  // The first picture's name is wholly transparent: drawing it would change no pixel but
  // load and shape the large bold font while the logon waits for its first paint.
  const int alpha = 255 * n / (kLogonFrames - 1);
  if (alpha > 0) {
    QColor text(255, 255, 255);
    text.setAlpha(alpha);
    painter.setPen(text);
    QFont font = painter.font();
    font.setPointSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 8, kWidth, 60), Qt::AlignCenter, QStringLiteral("Q.V.T."));
  }
  painter.restore();
}
