// GridData's defaults: the colours come from the application's palette, which stands for
// the system colours.
#include "Qvtappl/ui/grid/grid_data.h"

#include <QApplication>
#include <QPalette>

namespace {

qvtdraw::Color PaletteColor(QPalette::ColorRole role) {
  const QColor color = QApplication::palette().color(QPalette::Active, role);
  return qvtdraw::Rgb(static_cast<unsigned>(color.red()), static_cast<unsigned>(color.green()),
                      static_cast<unsigned>(color.blue()));
}

}  // namespace

void GridData::SetGridData(int, int, const std::string&) {}

void GridData::DeleteGridRow(int) {}

void GridData::SetGridID(int) {}

qvtdraw::Color GridData::GetGridBkColor(int, int) { return PaletteColor(QPalette::Base); }

qvtdraw::Color GridData::GetGridTextColor(int, int) { return PaletteColor(QPalette::Text); }

std::string GridDataDummy::GetGridData(int, int) { return {}; }
