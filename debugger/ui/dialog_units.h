// Dialog units, as dialog templates measure: a horizontal unit is a quarter of the font's
// average character width, a vertical one an eighth of its height, so a dialog laid out
// in them grows with its font. GUI thread only.
#pragma once

#include <QRect>
#include <QWidget>

namespace dvdebug {

// The rectangle (x, y, width, height in dialog units of the widget's font) in pixels.
QRect DialogUnitRect(const QWidget& dialog, int x, int y, int width, int height);

}  // namespace dvdebug
