// Points, sizes and rectangles in whole logical units: the one set of geometry values of
// the system, used by the drawing contexts (platform/draw) and the document model alike.
// Plain values, compared field by field; a rectangle's right and bottom lie outside it,
// as GDI counts them.
#pragma once

#include <cstdint>

namespace platform {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
