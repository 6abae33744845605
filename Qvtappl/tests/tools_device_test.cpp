// Device helpers: screen pixels as logical units of each mapping mode at the registered
// screen's resolution, and the calls that go on to the window side's context.
#include <gtest/gtest.h>

#include "Qvtappl/tools/tools_device.h"

namespace {

class FakeDeviceContext : public ToolsDeviceContext {
 public:
  FakeDeviceContext(int x, int y) : x_(x), y_(y) {}
  int PixelsPerInchX() const override { return x_; }
  int PixelsPerInchY() const override { return y_; }
  void Calibrate(int mappingMode) override { calibrated = mappingMode; }
  int calibrated = 0;

 private:
  int x_;
  int y_;
};

TEST(ToolsDevice, LogSizeConvertsPixelsByModeAndScreenResolution) {
  struct ModeCase {
    int mode;
    CSize expected;  // of 96 x 48 pixels at 96 pixels per inch
  };
  const ModeCase cases[] = {
      {kMapText, {96, 48}},       {kMapLoMetric, {254, 127}}, {kMapHiMetric, {2540, 1270}},
      {kMapLoEnglish, {100, 50}}, {kMapHiEnglish, {1000, 500}}, {kMapTwips, {1440, 720}},
      {8, {96, 48}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(LogSize({96, 48}, c.mode), c.expected);
    EXPECT_EQ(DevSize(c.expected, c.mode), (CSize{96, 48}));
  }
  FakeDeviceContext screen(120, 240);
  SetScreenDeviceContext(&screen);
  EXPECT_EQ(LogSize({96, 48}, kMapHiEnglish), (CSize{800, 200}));
  EXPECT_EQ(LogSize({2000000000, 1}, kMapHiMetric).cx, 2147483647);  // saturates
  EXPECT_EQ(DevSize({1000, 500}, kMapHiEnglish), (CSize{120, 120}));
  EXPECT_EQ(DevSize({-2000000000, 1}, kMapText).cx, -2000000000);
  SetScreenDeviceContext(nullptr);
  EXPECT_EQ(ResX(screen), 120);
  EXPECT_EQ(ResY(screen), 240);
  CalibrateDC(screen, kMapHiEnglish);
  EXPECT_EQ(screen.calibrated, kMapHiEnglish);
}

}  // namespace
