// The tools layer's device calls over a drawing context.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Qvtappl/ui/dc_tools_context.h"
#include "platform/draw/recording_dc.h"
#include "platform/window/testing/gui_app.h"

namespace {

TEST(DcToolsContext, CalibrationSetsTheMappingAndResolutionComesFromTheDevice) {
  qvtdraw::RecordingDc printer(600, 300, true);
  printer.SetMapMode(qvtdraw::kMmText);
  printer.SetViewportOrg({40, 40});
  DcToolsContext context(printer);
  CalibrateDC(context, kMapHiEnglish);
  EXPECT_EQ(printer.GetMapMode(), qvtdraw::kMmHiEnglish);
  // 1000 units are one inch in this mapping, so x becomes 600 device pixels and y, which grows
  // upwards, 300. The old origin {40, 40} has to be gone too, or the result would be {640, 340}.
  EXPECT_EQ(printer.LPtoDP(qvtdraw::Point{1000, -1000}), (qvtdraw::Point{600, 300}));
  EXPECT_EQ(ResX(context), 600);
  EXPECT_EQ(ResY(context), 300);

  qvtwin::testing::EnsureGuiApplication();
  RegisterScreenDeviceContext();
  // Needs the screen context registered just before: 96 pixels at 96 per inch make one inch, 1000
  // units.
  CSize one_inch = LogSize(CSize{96, 96}, kMapHiEnglish);
  SetScreenDeviceContext(nullptr);
  EXPECT_EQ(std::abs(one_inch.cx), 1000);  // the offscreen screen has 96 pixels per inch
}

}  // namespace
