// The canvas's hit tests: the items answer for themselves (CPrintItem::Hit, IsSizeable).
#include "Morv/core/canvas/canvas_hit.h"

CPrintItem* HitObject(const QVTPrintDoc& doc, const CPoint& point) {
  for (const auto& group : doc.GetGroups()) {
    if (CPrintItem* hit = group->Hit(point)) return hit;
  }
  return nullptr;
}

int HandleCode(CPrintItem& item, const CPoint& point) { return item.IsSizeable(point); }
