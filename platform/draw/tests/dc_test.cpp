// Mapping modes, rounding, text alignment and the recording context.
#include <gtest/gtest.h>

#include "platform/draw/recording_dc.h"
#include "platform/draw/sys_colors.h"

namespace qvtdraw {
namespace {

TEST(DcMapping, FixedModesMapLogicalUnitsToPixels) {
  struct Case {
    int mode;
    Point logical;
    Point device;  // at 96 pixels per inch
  };
  const Case cases[] = {
      {kMmText, {10, 20}, {10, 20}},
      {kMmLoMetric, {254, -254}, {96, 96}},  // one inch, y up
      {kMmHiMetric, {2540, 1270}, {96, -48}},
      {kMmLoEnglish, {100, -50}, {96, 48}},
      {kMmHiEnglish, {1000, -1000}, {96, 96}},
      {kMmHiEnglish, {5, -5}, {0, 0}},   // 0.48 pixel rounds down
      {kMmHiEnglish, {6, -6}, {1, 1}},   // 0.576 pixel rounds up
      {kMmHiEnglish, {-6, 6}, {-1, -1}},  // halves and above away from zero
      {kMmTwips, {1440, -720}, {96, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RecordingDc dc;
    dc.SetMapMode(c.mode);
    EXPECT_EQ(dc.LPtoDP(c.logical), c.device);
  }
}

TEST(DcMapping, OriginsAndExtentsOfTheFreeModes) {
  RecordingDc dc;
  dc.SetMapMode(kMmAnisotropic);
  dc.SetWindowExt({1000, 500});
  dc.SetViewportExt({200, -200});
  dc.SetWindowOrg({100, 0});
  dc.SetViewportOrg({10, 300});
  EXPECT_EQ(dc.LPtoDP(Point{600, 250}), (Point{110, 200}));
  EXPECT_EQ(dc.DPtoLP(Point{110, 200}), (Point{600, 250}));

  // Isotropic keeps one scale: the x axis would be 5 times finer, so it is shrunk.
  dc.SetMapMode(kMmIsotropic);
  dc.SetWindowExt({100, 100});
  dc.SetViewportExt({500, -100});
  EXPECT_EQ(dc.GetViewportExt(), (Size{100, -100}));

  // A fixed mode ignores extents given by the caller.
  dc.SetMapMode(kMmLoMetric);
  dc.SetWindowExt({1, 1});
  EXPECT_EQ(dc.GetWindowExt(), (Size{254, 254}));
}

TEST(DcText, AlignmentFontHeightAndExtentsFollowTheMapping) {
  RecordingDc dc;
  dc.SetMapMode(kMmHiEnglish);
  FontSpec font;
  font.height = -166;  // 16 pixels at 96 per inch
  dc.SelectFont(font);
  dc.SetBkMode(kTransparent);
  dc.SetTextAlign(kTaRight | kTaBaseline);
  dc.TextOut({1000, -1000}, "Summe");
  // 5 characters of 8 pixels end at x 96; characters of 16 pixels stand in a cell of 20
  // whose baseline is 16 pixels below the top.
  ASSERT_EQ(dc.Lines().size(), 1u);
  EXPECT_EQ(dc.Lines()[0], "text 56,80 h-16 #000000 'Summe'");
  Size extent = dc.GetTextExtent("Summe");
  EXPECT_EQ(extent, (Size{417, 208}));  // positive logical units
  EXPECT_EQ(dc.GetTextMetrics().height, 208);
  EXPECT_NEAR(dc.GetTextMetrics().height - dc.GetTextMetrics().internal_leading, 167, 1);
}

TEST(DcText, APositiveHeightIsTheCellANegativeOneTheCharacters) {
  RecordingDc dc;
  for (const std::int32_t height : {20, 15, 33, 7}) {
    SCOPED_TRACE(height);
    FontSpec font;
    font.height = height;
    dc.SelectFont(font);
    const TextMetrics cell = dc.GetTextMetrics();
    EXPECT_EQ(cell.height, height);
    font.height = -(cell.height - cell.internal_leading);
    dc.SelectFont(font);
    EXPECT_EQ(dc.GetTextMetrics().height, height);  // the same font both ways
  }
}

TEST(DcDrawing, LinesRectanglesAndNullPens) {
  RecordingDc dc;
  dc.SelectPen({Rgb(255, 0, 0), 2});
  dc.MoveTo({1, 2});
  dc.LineTo({3, 4});
  dc.SelectPen({0, 0, true});
  dc.LineTo({9, 9});  // a null pen moves without drawing
  dc.SelectBrush({0, true});
  dc.Rectangle({0, 0, 5, 5});
  dc.FillRect({1, 1, 2, 2}, Rgb(0, 0, 255));
  const std::vector<std::string> expected = {
      "line 1,2 3,4 pen #0000ff w2",
      "rect 0,0 5,5 pen none w0 brush none",
      "fill 1,1 2,2 #ff0000",
  };
  EXPECT_EQ(dc.Lines(), expected);
}

TEST(DcDrawing, PolygonsDottedPensAndTheNotXorOperation) {
  RecordingDc dc;
  dc.SetMapMode(kMmHiEnglish);
  dc.SelectBrush({Rgb(0, 0, 0)});
  const Point triangle[] = {{0, 0}, {1000, 0}, {1000, -500}};
  dc.Polygon(triangle);
  Pen dotted;
  dotted.style = kPsDot;
  dc.SelectPen(dotted);
  EXPECT_EQ(dc.SetROP2(kR2NotXorPen), kR2CopyPen);
  EXPECT_EQ(dc.SetROP2(99), kR2NotXorPen);  // an unknown operation changes nothing
  dc.Rectangle({0, 0, 10, -10});
  dc.FillRect({0, 0, 10, -10}, 0);  // filling ignores the raster operation
  const Point one_point[] = {{5, 5}};
  dc.Polygon(one_point);  // no shape: nothing drawn
  const std::vector<std::string> expected = {
      "poly 0,0 96,0 96,48 pen #000000 w0 brush #000000",
      "rect 0,0 1,1 pen #000000 w0 brush #000000 dot notxor",
      "fill 0,0 1,1 #000000",
  };
  EXPECT_EQ(dc.Lines(), expected);
}

TEST(DcState, StateChangesAreRecordedOnlyWhenAskedFor) {
  RecordingDc dc;
  dc.SetBkColor(Rgb(1, 2, 3));
  EXPECT_TRUE(dc.Lines().empty());
  dc.RecordStateChanges(true);
  dc.SetBkColor(Rgb(1, 2, 3));  // also a setter that keeps the value is a call
  dc.SetTextColor(Rgb(255, 0, 0));
  dc.SetBkMode(kTransparent);
  dc.SetROP2(kR2NotXorPen);
  const std::vector<std::string> expected = {
      "set bkcolor #030201", "set textcolor #0000ff", "set bkmode 1", "set rop 10"};
  EXPECT_EQ(dc.Lines(), expected);
}

TEST(DcSysColors, ClassicSchemeByIndexAndBlackOutsideTheTable) {
  EXPECT_EQ(GetSysColor(kColorWindow), Rgb(255, 255, 255));
  EXPECT_EQ(GetSysColor(kColorHighlight), Rgb(10, 36, 106));
  EXPECT_EQ(GetSysColor(kColorBtnShadow), Rgb(128, 128, 128));
  EXPECT_EQ(GetSysColor(kColor3dDkShadow), Rgb(64, 64, 64));
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(kColorInfoBk + 1), 0u);
}

TEST(DcText, AdvancesAndEscapementTurnWithTheBaseLine) {
  RecordingDc dc;
  dc.SetMapMode(kMmLoEnglish);  // one unit is 0.96 pixel, y up
  FontSpec font;
  font.height = -17;  // 16 pixels: characters 8 wide, cell 20
  dc.SelectFont(font);
  const std::int32_t advances[] = {10, 20, 30};
  dc.ExtTextOut({100, -100}, "abc", advances);
  // Right-aligned text ends at the point: the sum of the advances (58 pixels) back.
  dc.SetTextAlign(kTaRight);
  dc.ExtTextOut({100, -100}, "abc", advances);
  // Turned by 90 degrees, the same alignment moves the point down the screen instead.
  font.escapement = 900;
  dc.SelectFont(font);
  dc.TextOut({100, -100}, "abc");  // 24 pixels wide
  dc.SetTextAlign(kTaLeft | kTaBaseline);
  dc.TextOut({100, -100}, "abc");  // ascent 16: moved left, across the base line
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{
                            "text 96,96 h-16 #000000 opaque adv 10,19,29 'abc'",
                            "text 38,96 h-16 #000000 opaque adv 10,19,29 'abc'",
                            "text 96,120 h-16 #000000 opaque esc900 'abc'",
                            "text 80,96 h-16 #000000 opaque esc900 'abc'",
                        }));
}

TEST(DcShapes, ArcsPixelsAndImagesAreMappedToPixels) {
  RecordingDc dc;
  dc.SetMapMode(kMmLoEnglish);
  dc.SelectPen(Pen{Rgb(255, 0, 0), 0});
  dc.Arc({0, 0, 100, -100}, {100, 0}, {0, -100});
  dc.SelectPen(Pen{0, 0, true});
  dc.Arc({0, 0, 100, -100}, {100, 0}, {0, -100});  // a null pen draws no arc
  dc.SetPixel({50, -50}, Rgb(0, 0, 255));
  const std::uint32_t pixels[] = {1, 2, 3, 4, 5, 6};
  dc.StretchImage({0, 0, 100, -50}, Image{3, 2, pixels});
  dc.StretchImage({0, 0, 100, -50}, Image{4, 2, pixels});  // pixels short: nothing
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{
                            "arc 0,0 96,96 from 96,0 to 0,96 pen #0000ff w0",
                            "pixel 48,48 #ff0000",
                            "image 0,0 96,48 3x2",
                        }));
}

}  // namespace
}  // namespace qvtdraw
