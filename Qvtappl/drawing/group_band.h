// The band of a print group in the designer: its title line, the title in the group's
// title font, the grid dots inside the group and the cross over a switched-off group.
// Drawn on the screen only. The group keeps the answered title rectangle for its hit
// test. Rectangles are y-up: the bottom member is the upper edge (the band's line).
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/print/raster.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"
#include "platform/draw/dc.h"

class GDICache;

struct GroupBandLook {
  CRect bounds;               // the group's bounds
  CString title;              // the display name of the group's kind
  qvtdraw::FontSpec titleFont;
  qvtdraw::Color bandColor = qvtdraw::Rgb(255, 0, 0);
  bool visible = true;
  bool selected = false;
  bool active = false;        // the designer's current group: colours inverted
  bool switchedOff = false;   // flag 512: crossed out in the designer
};

// Draws the band into the window's client area (logical units) and answers the title
// rectangle; nothing while printing, for an invisible group or one outside the client
// area (the answer is then empty). With a grid, black dots at its steps inside the
// group.
QVTAPPL_API CRect DrawGroupBand(GDICache& cache, const GroupBandLook& look, const CRect& clientArea,
                                const Raster* grid);
