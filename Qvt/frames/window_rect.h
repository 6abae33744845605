// The size of a client window around its mask (CalcWindowRect), and the character cell of
// the masks. The mask's rectangle is in the masks' mapping (0.001 inch, y up); the window
// is at least half as wide and half as high as the MDI area, gets its frame, one cell of
// margin each way, and room for a vertical scroll bar, the function-key bar and what a
// derived window adds below (extra height) and above (the page tabs).
//
// Threads: the GUI thread (the cell is set at start-up and read while windows open).
#pragma once

#include <QMargins>
#include <QSize>
#include <cstdint>

#include "Qvt/frames/export.h"
#include "Qvtappl/tools/tools_geometry.h"

// The width and height of one mask column and row in pixels, measured from the mask font
// when the program starts.
QVT_FRAMES_API QSize MaskCellSize();
QVT_FRAMES_API void SetMaskCellSize(QSize cell);

// Units of the masks' mapping (0.001 inch) in pixels at a resolution, rounded half away
// from zero as the device conversion rounds.
QVT_FRAMES_API int MaskUnitsToPixels(std::int64_t logical, int dpi);

struct WindowRectParts {
  int dpiX = 96;              // the screen's resolution
  int dpiY = 96;
  QSize parentClient;         // the MDI area
  QMargins frame;             // what the window's frame adds around its client area
  bool verticalScrollBar = false;
  int scrollBarWidth = 0;
  bool functionKeyBar = false;
  int extraHeight = 0;        // set by derived windows (the page tabs)
};

struct WindowRect {
  QSize size;        // the whole window
  QSize margins;     // one cell: the mask's distance from the client area's edges
};

// REQUIRES: dpiX and dpiY above 0.
QVT_FRAMES_API WindowRect CalcWindowRect(const CRect& maskLogical, const WindowRectParts& parts);
