// Rectangle helpers of groups and form documents.
#include "Qvtappl/forms/forms_geometry.h"

#include <algorithm>


namespace qvtforms {

// Subtracts coordinates in unsigned arithmetic, where wrapping is defined, and unites rectangles.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool IsEmptyRect(const CRect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

CRect UniteRects(const CRect& a, const CRect& b) {
  // Two empty rectangles give a. Without these exits an empty rectangle at 0,0 would stretch the
  // union to the origin.
  if (IsEmptyRect(b)) return a;
  if (IsEmptyRect(a)) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace qvtforms
