#include "debugger/ui/dialog_units.h"

#include <QFontMetrics>

namespace dvdebug {

QRect DialogUnitRect(const QWidget& dialog, int x, int y, int width, int height) {
  QFontMetrics metrics(dialog.font());
  // The average width of the 52 letters, as the system measures a dialog font.
  const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int base_x = (letters / 26 + 1) / 2;
  const int base_y = metrics.height();
  return QRect(x * base_x / 4, y * base_y / 8, width * base_x / 4, height * base_y / 8);
}

}  // namespace dvdebug
