// Raster: the snapping formulas work in 64 bits with C's division (toward zero), and the
// results are brought back into 32 bits, so that no coordinate of a damaged document
// overflows.
#include "Qvtappl/print/raster.h"

#include <algorithm>

#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

dynamic::factory<Raster> rasterFactory;

std::int32_t RasterClamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// step × ((value + step / 2) / step): to the nearest step, halves away from zero
// for positive values.
std::int32_t SnapUp(std::int32_t value, std::int32_t step) {
  if (step <= 0) return value;
  return RasterClamp32(step * ((std::int64_t{value} + step / 2) / step));
}

// step × ((value - step / 2) / step): the y form, for values that grow downward.
std::int32_t SnapDown(std::int32_t value, std::int32_t step) {
  if (step <= 0) return value;
  return RasterClamp32(step * ((std::int64_t{value} - step / 2) / step));
}

// step × (value / step + extra).
std::int32_t RoundOnto(std::int32_t value, std::int32_t step, std::int64_t extra) {
  if (step <= 0) return value;
  return RasterClamp32(step * (std::int64_t{value} / step + extra));
}

// The page lies at x >= 0 and y <= 0; an axis without a step is left as it is.
void KeepOnPage(CPoint& point, std::int32_t hStep, std::int32_t vStep) {
  if (hStep > 0 && point.x < 0) point.x = 0;
  if (vStep > 0 && point.y > 0) point.y = 0;
}

// A length of whole steps: step × (length / (step + 1) + 1).
std::int64_t WholeSteps(std::int64_t length, std::int32_t step) {
  return step * (length / (std::int64_t{step} + 1) + 1);
}

}  // namespace

Raster::Raster() = default;
Raster::~Raster() = default;

std::int16_t Raster::version() const { return 1; }

void Raster::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"Raster"} << vDivision << hDivision << vStep << hStep << hUser
          << vUser << persistent_label{"End Raster"};
  } else {
    store >> persistent_label{"Raster"} >> vDivision >> hDivision >> vStep >> hStep >>
        hUser >> vUser >> persistent_label{"End Raster"};
  }
}

void Raster::SnapToGrid(CPoint& point) const {
  point.x = SnapUp(point.x, hStep);
  point.y = SnapDown(point.y, vStep);
  KeepOnPage(point, hStep, vStep);
}

void Raster::RoundToGridBottom(CPoint& point) const {
  point.x = RoundOnto(point.x, hStep, 0);
  point.y = RoundOnto(point.y, vStep, 0);
  KeepOnPage(point, hStep, vStep);
}

void Raster::RoundToGridTop(CPoint& point) const {
  point.x = RoundOnto(point.x, hStep, 0);
  point.y = RoundOnto(point.y, vStep, -1);
  KeepOnPage(point, hStep, vStep);
}

void Raster::SnapToGrid(CSize& size) const {
  size.cx = SnapUp(size.cx, hStep);
  size.cy = SnapDown(size.cy, vStep);
}

void Raster::SnapToGrid(CRect& rect) const {
  CPoint corner{rect.left, rect.bottom};
  SnapToGrid(corner);
  const std::int64_t dx = std::int64_t{corner.x} - rect.left;
  const std::int64_t dy = std::int64_t{corner.y} - rect.bottom;
  rect.left = corner.x;
  rect.right = RasterClamp32(rect.right + dx);
  rect.bottom = corner.y;
  rect.top = RasterClamp32(rect.top + dy);
}

void Raster::SizeToGrid(CRect& rect) const {
  const CRect old = rect;
  if (hStep > 0) {
    rect.left = SnapUp(old.left, hStep);
    rect.right = RasterClamp32(rect.left + WholeSteps(std::int64_t{old.right} - old.left, hStep));
  }
  if (vStep > 0) {
    rect.bottom = SnapDown(old.bottom, vStep);
    rect.top =
        RasterClamp32(rect.bottom - WholeSteps(std::int64_t{old.bottom} - old.top, vStep));
  }
}
