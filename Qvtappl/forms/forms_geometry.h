// Rectangle helpers of groups and form documents: uniting the layout rectangles of items
// (y grows upward, so a normalised rectangle has its smaller y in the top member;
// NormalizedRect and RectContains are in Qvtappl/print/size_handles.h). Internal to the
// document library.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_geometry.h"

namespace qvtforms {

// a - b wrapping around as two's complement: coordinates come from files, and a damaged
// file must not make the arithmetic undefined.
std::int32_t WrapSub(std::int32_t a, std::int32_t b);
// True when the rectangle has no area.
bool IsEmptyRect(const CRect& rect);
// The smallest rectangle holding both; an empty one adds nothing.
CRect UniteRects(const CRect& a, const CRect& b);

}  // namespace qvtforms
