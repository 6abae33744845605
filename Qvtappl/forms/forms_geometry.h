// Rectangle helpers of groups and form documents: normalising and uniting the
// layout rectangles of items (y grows upward, so a normalised rectangle has its smaller y
// in the top member). Internal to the document library.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_geometry.h"

namespace qvtforms {

// left <= right and top <= bottom.
CRect NormalizedRect(const CRect& rect);
// a - b wrapping around as two's complement: coordinates come from files, and a damaged
// file must not make the arithmetic undefined.
std::int32_t WrapSub(std::int32_t a, std::int32_t b);
// True when the rectangle has no area.
bool IsEmptyRect(const CRect& rect);
// The smallest rectangle holding both; an empty one adds nothing.
CRect UniteRects(const CRect& a, const CRect& b);

}  // namespace qvtforms
