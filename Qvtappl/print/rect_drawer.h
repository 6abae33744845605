// CRectDrawer: the designer's rubber band. A drag starts with Init (or HitTest, which
// finds the handle under the mouse), each mouse move calls Drag, which changes the start
// rectangle by the movement as the size mode says, and Draw, which erases the outline
// drawn last and draws the new one with the NOT-XOR operation (drawing the same outline
// twice leaves the picture as it was). Rectangles are in the units of the context Draw
// is given (device pixels of a client area, normalised: top above bottom). Derived
// drawers of the designer restrict positions in AdjustPosition. Used by one thread.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "platform/draw/dc.h"

class QVTAPPL_API CRectDrawer {
 public:
  CRectDrawer();
  CRectDrawer(const CRectDrawer&) = default;
  CRectDrawer& operator=(const CRectDrawer&) = default;
  virtual ~CRectDrawer();

  // Sets size mode, anchor, rectangle and start rectangle; what was drawn stays known,
  // so the next Draw still erases it.
  void Init(const CRect& rect, const CPoint& point, int sizeMode);
  // The size mode of the point on the current rectangle (handles of 6 units); the point
  // becomes the anchor and the current rectangle the start rectangle.
  int HitTest(const CPoint& point);
  // The start rectangle changed by (point - anchor) as the size mode says, offered to
  // AdjustPosition: when that accepts it, it becomes the current rectangle and the
  // answer is true; otherwise the current rectangle stays and the answer is false.
  bool Drag(const CPoint& point);
  // May change the proposed rectangle; false refuses it. The base accepts every one.
  virtual bool AdjustPosition(CRect& rect);
  // Erases the outline drawn last (when there is one) and draws the current one with the
  // drawer's pen and the NOT-XOR operation; an empty rectangle draws nothing, so a last
  // Draw after the rectangle was emptied only erases. The context's pen, brush and
  // raster operation are given back.
  void Draw(qvtdraw::Dc& dc);

  CRect& Rect() { return rect_; }
  // Stores the mode and answers the one before.
  int SetMapMode(int mode);
  void SetPen(int style, std::int32_t width, std::uint32_t color) {
    penStyle_ = style;
    penWidth_ = width;
    penColor_ = color;
  }
  int SizeMode() const { return sizeMode_; }
  bool Drawn() const { return drawn_ != 0; }

 private:
  CRect rect_;
  CRect drawnRect_;
  CRect startRect_;
  int drawn_ = 0;
  int mapMode_ = 1;
  int penStyle_ = qvtdraw::kPsSolid;
  std::int32_t penWidth_ = 1;
  std::uint32_t penColor_ = 0;
  int sizeMode_ = 0;
  CPoint anchor_;
};
