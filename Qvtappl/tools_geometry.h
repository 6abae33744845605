// The value types of the document model's layout: points, sizes, rectangles in logical
// units and colours, with the scaling helpers that switch between the designer's units
// and tenths (factors 10 and 0.1). Plain values, no shared state.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"

struct CPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const CSize&, const CSize&) = default;
};

struct CRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const CRect&, const CRect&) = default;
};

// A colour as red, green and blue bytes from the low byte up.
using RGBCOLOR = std::uint32_t;

constexpr RGBCOLOR MakeRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<RGBCOLOR>(red) | (static_cast<RGBCOLOR>(green) << 8) |
         (static_cast<RGBCOLOR>(blue) << 16);
}

// Every coordinate times factor, the product cut toward zero as a C conversion cuts it.
QVTAPPL_API CPoint MulPoint(const CPoint& point, double factor);
QVTAPPL_API CRect MulRect(const CRect& rect, double factor);
