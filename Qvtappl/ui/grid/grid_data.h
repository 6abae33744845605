// GridData: the rows a grid shows, from any source. The grid asks for one cell at a time,
// so a source may hold a million rows without the grid holding any. One source may serve
// several grids; the grid hands over its grid id (SetGridID) before every use. Texts are
// 1252 bytes; colours are RGB values with red in the low byte. Qt-free header.
#pragma once

#include <string>

#include "Qvtappl/ui/export.h"
#include "platform/draw/dc.h"

class QVTAPPL_UI_API GridData {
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
  // Defaults: the system's colours of window backgrounds and window text.
  virtual qvtdraw::Color GetGridBkColor(int column_id, int row);
  virtual qvtdraw::Color GetGridTextColor(int column_id, int row);
};

// The source of a grid that was given none: no rows.
class QVTAPPL_UI_API GridDataDummy : public GridData {
 public:
  std::string GetGridData(int column_id, int row) override;
};
