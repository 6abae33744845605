// The value types of the document model's layout: points, sizes and rectangles in logical
// units (platform/base/geometry.h, under their document-model names) and colours, with the
// scaling helpers that switch between the designer's units and tenths (factors 10 and
// 0.1). Plain values, no shared state.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "platform/base/geometry.h"

// The geometry values under the names the document model gives them.
using CPoint = platform::Point;
using CSize = platform::Size;
using CRect = platform::Rect;

// A colour as red, green and blue bytes from the low byte up.
using RGBCOLOR = std::uint32_t;

constexpr RGBCOLOR MakeRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<RGBCOLOR>(red) | (static_cast<RGBCOLOR>(green) << 8) |
         (static_cast<RGBCOLOR>(blue) << 16);
}

// Every coordinate times factor, the product cut toward zero as a C conversion cuts it.
QVTAPPL_API CPoint MulPoint(const CPoint& point, double factor);
QVTAPPL_API CRect MulRect(const CRect& rect, double factor);
