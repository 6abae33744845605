// Corner handles through the designer's size handle.
#include "Qvtappl/drawing/corner_handles.h"

#include "Qvtappl/print/size_handles.h"

// Passes the four corners of the bounds, one after another, to the size-handle routine, which does
// the actual drawing.
void DrawCornerHandles(qvtdraw::Dc& dc, const CRect& bounds) {
  for (const CPoint& corner : {CPoint{bounds.left, bounds.top}, CPoint{bounds.right, bounds.top},
                               CPoint{bounds.left, bounds.bottom}, CPoint{bounds.right, bounds.bottom}}) {
    DrawSizeHandle(dc, corner);
  }
}
