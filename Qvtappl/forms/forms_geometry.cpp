// Rectangle helpers of groups and form documents.
#include "Qvtappl/forms/forms_geometry.h"

#include <algorithm>

#include "Qvtappl/print/print_item.h"
#include "Qvtappl/print/print_shapes.h"

namespace qvtforms {

CRect NormalizedRect(const CRect& rect) {
  return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
          std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool IsEmptyRect(const CRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

CRect UniteRects(const CRect& a, const CRect& b) {
  if (IsEmptyRect(b)) return a;
  if (IsEmptyRect(a)) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

void ShiftItem(CPrintItem& item, std::int32_t dx, std::int32_t dy) {
  const CRect& bounds = item.GetBounds();
  item.SetRect({WrapAdd(bounds.left, dx), WrapAdd(bounds.top, dy), WrapAdd(bounds.right, dx),
                WrapAdd(bounds.bottom, dy)});
  if (auto* line = dynamic_cast<CPrintLine*>(&item)) {
    const CPoint start = line->GetStart();
    const CPoint end = line->GetEnd();
    line->SetPoints({WrapAdd(start.x, dx), WrapAdd(start.y, dy)}, {WrapAdd(end.x, dx), WrapAdd(end.y, dy)});
  }
}

}  // namespace qvtforms
