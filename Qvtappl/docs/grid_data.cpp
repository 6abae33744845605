// GridData's defaults and the installable default colours.
#include "Qvtappl/docs/grid_data.h"

#include <atomic>

#include "platform/draw/sys_colors.h"

namespace {

// Supplies what a grid source falls back on: edits, row deletion and grid ids are ignored, and
// cell colours come from two shared function slots. An empty slot means the system colour; a
// filled one is called again for every cell.
std::atomic<qvtdraw::Color (*)()> installedBackground{nullptr};
std::atomic<qvtdraw::Color (*)()> installedText{nullptr};

}  // namespace

GridDefaultColors SetGridDefaultColors(GridDefaultColors colors) {
  GridDefaultColors previous;
  previous.background = installedBackground.exchange(colors.background);
  previous.text = installedText.exchange(colors.text);
  return previous;
}

void GridData::SetGridData(int, int, const std::string&) {}

void GridData::DeleteGridRow(int) {}

void GridData::SetGridID(int) {}

qvtdraw::Color GridData::GetGridBkColor(int, int) {
  // Loaded once into a local, so the null test and the call see the same pointer even if another
  // thread exchanges the slot.
  const auto background = installedBackground.load();
  return background != nullptr ? background() : qvtdraw::GetSysColor(qvtdraw::kColorWindow);
}

qvtdraw::Color GridData::GetGridTextColor(int, int) {
  const auto text = installedText.load();
  return text != nullptr ? text() : qvtdraw::GetSysColor(qvtdraw::kColorWindowText);
}

std::string GridDataDummy::GetGridData(int, int) { return {}; }
