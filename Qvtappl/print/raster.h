// Raster: the designer's grid of a form document. It keeps the grid dialog's choices
// (divisions per inch or user values in thousandths of an inch) and the steps derived
// from them in logical units, and snaps points, sizes and rectangles to the steps. The
// page lies at x >= 0 and y <= 0 (y grows upward), so snapped points are kept there.
// A step of 0 or below (a damaged document) leaves that coordinate as it is.
//
// Stored form: six 32-bit values in member order; text mode frames them with "Raster"
// and "End Raster". A plain value, used by one thread at a time.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtcom/store/persistent.h"

class QVTAPPL_API Raster : public persistent {
 public:
  QVT_STORED_CLASS(Raster)

  Raster();
  Raster(const Raster&) = default;
  Raster& operator=(const Raster&) = default;
  ~Raster() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // x to the nearest step, y to the nearest step (halves downward); x >= 0, y <= 0.
  void SnapToGrid(CPoint& point) const;
  // Both toward zero onto a step; clamped as SnapToGrid.
  void RoundToGridBottom(CPoint& point) const;
  // x toward zero, y one step below the step toward zero; clamped as SnapToGrid.
  void RoundToGridTop(CPoint& point) const;
  // As for a point, without clamping.
  void SnapToGrid(CSize& size) const;
  // Moves the rectangle so that its corner (left, bottom) is snapped; the size stays.
  void SnapToGrid(CRect& rect) const;
  // Snaps the corner (left, bottom) and makes width and height whole steps, at least
  // one step each.
  void SizeToGrid(CRect& rect) const;

  std::int32_t vDivision = 0;  // lines per inch: 4, 5, 6 or 8; 0 = user-defined
  std::int32_t hDivision = 0;  // 10, 12, 15, 17 or 20 per inch; 0 = user-defined
  std::int32_t vStep = 0;      // grid step in y, logical units
  std::int32_t hStep = 0;      // grid step in x, logical units
  std::int32_t hUser = 0;      // user-defined horizontal step, 1/1000 inch
  std::int32_t vUser = 0;      // user-defined vertical step, 1/1000 inch
};
