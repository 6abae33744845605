// System colours by their Windows index (COLOR_WINDOW, COLOR_HIGHLIGHT, ...), in the
// classic scheme, so that documents which name a colour by index draw the same on every
// machine. One table; an index outside it answers black, as GetSysColor does.
#pragma once

#include "platform/draw/dc.h"
#include "platform/draw/export.h"

namespace qvtdraw {

enum SysColorIndex : int {
  kColorScrollBar = 0,
  kColorBackground = 1,
  kColorActiveCaption = 2,
  kColorInactiveCaption = 3,
  kColorMenu = 4,
  kColorWindow = 5,
  kColorWindowFrame = 6,
  kColorMenuText = 7,
  kColorWindowText = 8,
  kColorCaptionText = 9,
  kColorActiveBorder = 10,
  kColorInactiveBorder = 11,
  kColorAppWorkspace = 12,
  kColorHighlight = 13,
  kColorHighlightText = 14,
  kColorBtnFace = 15,
  kColorBtnShadow = 16,
  kColorGrayText = 17,
  kColorBtnText = 18,
  kColorInactiveCaptionText = 19,
  kColorBtnHighlight = 20,
  kColor3dDkShadow = 21,
  kColor3dLight = 22,
  kColorInfoText = 23,
  kColorInfoBk = 24,
};

QVTDRAW_API Color GetSysColor(int index);

}  // namespace qvtdraw
