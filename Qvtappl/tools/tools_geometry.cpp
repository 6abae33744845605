// Scaling of layout values. Products beyond the 32-bit range saturate rather than wrap,
// so a damaged coordinate cannot turn into a far-away one of the other sign.
#include "Qvtappl/tools/tools_geometry.h"

#include <cmath>
#include <limits>

namespace {

std::int32_t ScaleCoordinate(std::int32_t value, double factor) {
  const double product = std::trunc(static_cast<double>(value) * factor);
  if (!(product > std::numeric_limits<std::int32_t>::min())) {
    return std::isnan(product) ? 0 : std::numeric_limits<std::int32_t>::min();
  }
  if (product >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(product);
}

}  // namespace

CPoint MulPoint(const CPoint& point, double factor) {
  return {ScaleCoordinate(point.x, factor), ScaleCoordinate(point.y, factor)};
}

CRect MulRect(const CRect& rect, double factor) {
  return {ScaleCoordinate(rect.left, factor), ScaleCoordinate(rect.top, factor),
          ScaleCoordinate(rect.right, factor), ScaleCoordinate(rect.bottom, factor)};
}
