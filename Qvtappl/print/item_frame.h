// ItemFrame: where an item (print_item.h) lies and how the designer holds it: the bounds
// in the document's logical units, the selection mark and the point where the item was
// grabbed. Rectangles are y-up: the bottom member is the upper edge. Only the bounds are
// stored (in the item's part); a copied item starts unselected.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_geometry.h"

class ItemFrame {
 public:
  const CRect& GetBounds() const { return bounds_; }
  void SetRect(const CRect& bounds) { bounds_ = bounds; }
  std::int32_t GetLeft() const { return bounds_.left; }
  std::int32_t GetTop() const { return bounds_.top; }
  std::int32_t GetRight() const { return bounds_.right; }
  std::int32_t GetBottom() const { return bounds_.bottom; }
  std::int32_t GetWidth() const { return bounds_.right - bounds_.left; }
  std::int32_t GetHeight() const { return bounds_.bottom - bounds_.top; }
  CSize GetSize() const { return {GetWidth(), GetHeight()}; }

  std::uint8_t IsSelected() const { return selected_; }
  void SetHit(std::uint8_t selected, const CPoint& point) {
    selected_ = selected;
    hitPoint_ = point;
  }
  void SetPoint(const CPoint& point) { hitPoint_ = point; }
  const CPoint& GetHitPoint() const { return hitPoint_; }

 private:
  CRect bounds_;
  std::uint8_t selected_ = 0;
  CPoint hitPoint_;
};
