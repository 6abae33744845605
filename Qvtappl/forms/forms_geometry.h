// Rectangle helpers of groups and form documents: normalising, uniting and moving the
// layout rectangles of items (y grows upward, so a normalised rectangle has its smaller y
// in the top member). Items are moved here by their bounds; a line moves its end points
// with them. Internal to the document library.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_geometry.h"

class CPrintItem;

namespace qvtforms {

// left <= right and top <= bottom.
CRect NormalizedRect(const CRect& rect);
// a + b and a - b wrapping around as two's complement: coordinates come from files, and a
// damaged file must not make the arithmetic undefined.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b);
std::int32_t WrapSub(std::int32_t a, std::int32_t b);
// True when the rectangle has no area.
bool IsEmptyRect(const CRect& rect);
// The smallest rectangle holding both; an empty one adds nothing.
CRect UniteRects(const CRect& a, const CRect& b);
// Moves the item's bounds (and a line's end points) by dx, dy.
void ShiftItem(CPrintItem& item, std::int32_t dx, std::int32_t dy);

}  // namespace qvtforms
