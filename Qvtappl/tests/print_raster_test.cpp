// The design grid: snapping and rounding of points, sizes and rectangles, the page
// clamping, steps of 0 or below from a damaged document, and the stored form.
#include <gtest/gtest.h>

#include "Qvtappl/print/raster.h"
#include "Qvtappl/tests/store_helpers.h"

namespace {

Raster RasterWithSteps(std::int32_t h, std::int32_t v) {
  Raster r;
  r.hStep = h;
  r.vStep = v;
  return r;
}

TEST(Raster, PointsSnapToTheNearestStepOnThePage) {
  struct Case {
    CPoint in;
    CPoint snapped;
    CPoint bottom;  // RoundToGridBottom
    CPoint top;     // RoundToGridTop
  };
  const Case cases[] = {
      {{149, -149}, {100, -100}, {100, -100}, {100, -200}},
      {{150, -150}, {200, -200}, {100, -100}, {100, -200}},
      {{-40, 30}, {0, 0}, {0, 0}, {0, -100}},
      {{250, -50}, {300, -100}, {200, 0}, {200, -100}},
      {{0, 0}, {0, 0}, {0, 0}, {0, -100}},
  };
  const Raster grid = RasterWithSteps(100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y);
    CPoint p = c.in;
    grid.SnapToGrid(p);
    EXPECT_EQ(p, c.snapped);
    p = c.in;
    grid.RoundToGridBottom(p);
    EXPECT_EQ(p, c.bottom);
    p = c.in;
    grid.RoundToGridTop(p);
    EXPECT_EQ(p, c.top);
  }
}

TEST(Raster, SizesAndRectangles) {
  const Raster grid = RasterWithSteps(100, 50);
  CSize size{149, 30};
  grid.SnapToGrid(size);
  EXPECT_EQ(size, (CSize{100, 0}));  // sizes are not clamped, y snaps downward
  size = {-160, -80};
  grid.SnapToGrid(size);
  EXPECT_EQ(size, (CSize{-100, -100}));

  CRect moved{149, -500, 349, -126};  // left, top, right, bottom (the upper edge)
  grid.SnapToGrid(moved);
  EXPECT_EQ(moved, (CRect{100, -524, 300, -150}));  // same size, corner (left, bottom) on the grid

  const Raster square = RasterWithSteps(100, 100);
  struct Case {
    CRect in;
    CRect out;
  };
  const Case cases[] = {
      {{0, -100, 0, -100}, {0, -200, 100, -100}},      // width and height 0 grow to a step
      {{0, -300, 200, -100}, {0, -300, 200, -100}},    // 200 stays 200
      {{160, -290, 260, -120}, {200, -300, 300, -100}},
  };
  for (const Case& c : cases) {
    CRect r = c.in;
    square.SizeToGrid(r);
    EXPECT_EQ(r, c.out);
  }
}

// A document with a step of 0 or below would divide by zero: snapping leaves the
// coordinate of that axis as it is.
TEST(Raster, StepsOfZeroOrBelowLeaveTheirCoordinate) {
  for (const Raster& grid : {RasterWithSteps(0, 0), RasterWithSteps(-5, -5)}) {
    CPoint p{149, 30};
    grid.SnapToGrid(p);
    EXPECT_EQ(p, (CPoint{149, 30}));
    grid.RoundToGridTop(p);
    EXPECT_EQ(p, (CPoint{149, 30}));
    CSize s{7, 9};
    grid.SnapToGrid(s);
    EXPECT_EQ(s, (CSize{7, 9}));
    CRect r{1, 2, 3, 4};
    grid.SizeToGrid(r);
    EXPECT_EQ(r, (CRect{1, 2, 3, 4}));
  }
  const Raster half = RasterWithSteps(100, 0);
  CPoint p{149, 30};
  half.SnapToGrid(p);
  EXPECT_EQ(p, (CPoint{100, 30}));
  // Coordinates at the ends of the range do not overflow.
  CPoint far{INT32_MAX, INT32_MIN};
  RasterWithSteps(100, 100).SnapToGrid(far);
  EXPECT_GT(far.x, 0);
  EXPECT_LT(far.y, 0);
}

TEST(Raster, StoredFormInBothModes) {
  Raster r;
  r.vDivision = 6;
  r.hDivision = 10;
  r.vStep = 167;
  r.hStep = 100;
  r.hUser = 0;
  r.vUser = -1;
  const appltest::Bytes binary = {6, 0, 0, 0, 10, 0, 0, 0, 167, 0, 0, 0, 100, 0, 0, 0,
                                  0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  const char text[] = "Raster\n6\n10\n167\n100\n0\n-1\nEnd Raster\n";
  EXPECT_EQ(appltest::WriteBinary([&](persistent_store& s) { r.serialize(s, persistent::storing); }),
            binary);
  EXPECT_EQ(appltest::WriteText([&](persistent_store& s) { r.serialize(s, persistent::storing); }),
            text);
  Raster a;
  Raster b;
  appltest::ReadBinary(binary, [&](persistent_store& s) { a.serialize(s, persistent::loading); });
  appltest::ReadText(text, [&](persistent_store& s) { b.serialize(s, persistent::loading); });
  for (const Raster* loaded : {&a, &b}) {
    EXPECT_EQ(loaded->vDivision, 6);
    EXPECT_EQ(loaded->hDivision, 10);
    EXPECT_EQ(loaded->vStep, 167);
    EXPECT_EQ(loaded->hStep, 100);
    EXPECT_EQ(loaded->vUser, -1);
  }
}

}  // namespace
