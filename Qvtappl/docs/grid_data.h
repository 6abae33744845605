// GridData: the rows a grid shows, from any source. The grid asks for one cell at a time,
// so a source may hold a million rows without the grid holding any. One source may serve
// several grids; the grid hands over its grid id (SetGridID) before every use. Texts are
// 1252 bytes; colours are RGB values with red in the low byte. Qt-free, so that documents
// below the user interface can be grid sources; the grid control lives in Qvtappl/ui/grid.
#pragma once

#include <string>

#include "Qvtappl/export.h"
#include "platform/draw/dc.h"

// Where the default colours of window backgrounds and window text come from. Without a
// user interface they are the classic system colours (platform/draw/sys_colors.h); the
// grid control installs the application palette's (Qvtappl/ui/grid/qvt_grid.h).
struct GridDefaultColors {
  qvtdraw::Color (*background)() = nullptr;
  qvtdraw::Color (*text)() = nullptr;
};
// Installs colors (null members: the classic system colours) and answers the ones it
// replaces.
QVTAPPL_API GridDefaultColors SetGridDefaultColors(GridDefaultColors colors);

class QVTAPPL_API GridData {
 public:
  virtual ~GridData() = default;

  virtual std::string GetGridData(int column_id, int row) = 0;
  // Stores an edited cell; the default stores nothing.
  virtual void SetGridData(int column_id, int row, const std::string& text);
  virtual int GetGridRowCount() { return 0; }
  // True when the cell may not be edited.
  virtual bool GetGridReadOnly(int /*column_id*/, int /*row*/) { return false; }
  // True when the cell is shown struck through.
  virtual bool GetGridDisabled(int /*column_id*/, int /*row*/) { return false; }
  // Longest text the cell takes; 0 is no limit.
  virtual int GetGridTextLimit(int /*column_id*/, int /*row*/) { return 0; }
  virtual void DeleteGridRow(int row);
  virtual void SetGridID(int grid_id);
  // Defaults: the installed colours of window backgrounds and window text.
  virtual qvtdraw::Color GetGridBkColor(int column_id, int row);
  virtual qvtdraw::Color GetGridTextColor(int column_id, int row);
};

// The source of a grid that was given none: no rows.
class QVTAPPL_API GridDataDummy : public GridData {
 public:
  std::string GetGridData(int column_id, int row) override;
};
