// The grid control's default cell colours: the application palette, which stands for
// the system colours while a user interface runs.
#include "Qvtappl/ui/grid/qvt_grid.h"

#include <QApplication>
#include <QPalette>

namespace {

qvtdraw::Color PaletteColor(QPalette::ColorRole role) {
  const QColor color = QApplication::palette().color(QPalette::Active, role);
  return qvtdraw::Rgb(static_cast<unsigned>(color.red()), static_cast<unsigned>(color.green()),
                      static_cast<unsigned>(color.blue()));
}

qvtdraw::Color PaletteBase() { return PaletteColor(QPalette::Base); }
qvtdraw::Color PaletteText() { return PaletteColor(QPalette::Text); }

}  // namespace

void InstallPaletteGridColors() { SetGridDefaultColors({&PaletteBase, &PaletteText}); }
