// The line layout of formatted texts: word breaking, clipping and justifying one line to
// a width, with the widths measured by the caller (the selected font of a context).
// Pure functions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"

using TextMeasure = std::function<std::int32_t(const CString&)>;

// A paragraph wider than width as lines: words come off its end at the last blank until
// the rest fits or has no blank left; the rest is a line and the removed words, joined
// by single blanks, start the next. A single word wider than width stays alone.
QVTAPPL_API std::vector<CString> WordBreakLines(const CString& paragraph, std::int32_t width,
                                                const TextMeasure& measure);
// A line clipped to width: right-aligned lines (alignment 2) lose characters at the
// front, centred ones (6) alternately at the end and the front (end first), others at
// the end, until the line fits or is empty.
QVTAPPL_API CString ClipLine(const CString& line, std::int32_t width, std::uint32_t alignment,
                             const TextMeasure& measure);
// The advances that justify a line to width: each character's own width, then, while
// the sum is below width, the characters from the first on gain 2 (a blank) or 1 (any
// other) until the width is reached. Empty for an empty line and for a line already as
// wide as width.
QVTAPPL_API std::vector<std::int32_t> JustifyAdvances(const CString& line, std::int32_t width,
                                                      const TextMeasure& measure);
// The point turned by an angle in degrees as rotated texts are placed.
QVTAPPL_API CPoint RotateByDegrees(std::int32_t x, std::int32_t y, double degrees);
