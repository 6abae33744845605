// Device helpers: the arithmetic of LogSize here, everything that touches a real context
// in the window side's ToolsDeviceContext.
#include "Qvtappl/tools/tools_device.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr int kDefaultScreenPixelsPerInch = 96;

std::atomic<const ToolsDeviceContext*> screenContext{nullptr};

// Logical units per inch of a mapping mode; 0 for modes without a fixed unit.
int DeviceUnitsPerInch(int mappingMode) {
  switch (mappingMode) {
    case kMapLoMetric:
      return 254;
    case kMapHiMetric:
      return 2540;
    case kMapLoEnglish:
      return 100;
    case kMapHiEnglish:
      return 1000;
    case kMapTwips:
      return 1440;
    default:
      return 0;
  }
}

// value * numerator / denominator, rounded and held within the int32 range.
std::int32_t ScaleSaturated(std::int32_t value, int numerator, int denominator) {
  if (denominator <= 0) return value;
  const double scaled = std::round(static_cast<double>(value) * numerator / denominator);
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(scaled, kLow, kHigh));
}

// The registered screen's pixels per inch across and down, 96 while none is registered.
CSize ScreenPixelsPerInch() {
  const ToolsDeviceContext* screen = screenContext.load();
  if (screen == nullptr) return {kDefaultScreenPixelsPerInch, kDefaultScreenPixelsPerInch};
  return {screen->PixelsPerInchX(), screen->PixelsPerInchY()};
}

}  // namespace

ToolsDeviceContext::~ToolsDeviceContext() = default;

void CalibrateDC(ToolsDeviceContext& dc, int mappingMode) { dc.Calibrate(mappingMode); }

int ResX(const ToolsDeviceContext& dc) { return dc.PixelsPerInchX(); }

int ResY(const ToolsDeviceContext& dc) { return dc.PixelsPerInchY(); }

void SetScreenDeviceContext(const ToolsDeviceContext* screen) { screenContext.store(screen); }

int ScreenResY() { return ScreenPixelsPerInch().cy; }

CSize DevSize(const CSize& units, int mappingMode) {
  const int unitsPerInch = DeviceUnitsPerInch(mappingMode);
  if (unitsPerInch == 0) return units;
  const CSize perInch = ScreenPixelsPerInch();
  return {ScaleSaturated(units.cx, perInch.cx, unitsPerInch),
          ScaleSaturated(units.cy, perInch.cy, unitsPerInch)};
}

CSize LogSize(const CSize& pixels, int mappingMode) {
  const int unitsPerInch = DeviceUnitsPerInch(mappingMode);
  if (unitsPerInch == 0) return pixels;
  const CSize perInch = ScreenPixelsPerInch();
  return {ScaleSaturated(pixels.cx, unitsPerInch, perInch.cx),
          ScaleSaturated(pixels.cy, unitsPerInch, perInch.cy)};
}
