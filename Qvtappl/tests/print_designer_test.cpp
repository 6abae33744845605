// The designer's drawing helpers on the recording context: size handles and their hit
// test, the rubber band's drag and NOT-XOR drawing, the drawing-state cache, 3-D frames
// and the drawing unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/rect_drawer.h"
#include "Qvtappl/print/shade_rect.h"
#include "Qvtappl/print/size_handles.h"
#include "platform/draw/recording_dc.h"
#include "platform/draw/sys_colors.h"

namespace {

TEST(SizeHandles, CheckSizeRectFindsCornersEdgesAndTheInside) {
  // The y axis points up here: y = 0 is the lower edge and y = 1000 the upper one, whatever CRect
  // calls its members. A size of 50 reaches 25 to each side of a handle's point, so -25 still hits
  // while 1025 misses.
  const CRect rect{0, 0, 1000, 1000};  // left, top, right, bottom
  struct Case {
    CPoint point;
    int mode;
  };
  const Case cases[] = {
      {{0, 0}, kSizeLowerLeft},      {{500, 500}, kSizeMove},
      {{2000, 2000}, kSizeNone},     {{1000, 0}, kSizeLowerRight},
      {{0, 1000}, kSizeUpperLeft},   {{1010, 990}, kSizeUpperRight},
      {{500, -10}, kSizeLowerEdge},  {{500, 1020}, kSizeUpperEdge},
      {{-20, 500}, kSizeLeftEdge},   {{1020, 500}, kSizeRightEdge},
      {{-25, 500}, kSizeLeftEdge},   {{1025, 500}, kSizeNone},  // right border is outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(CheckSizeRect(rect, c.point, 50), c.mode);
  }
  // An odd size loses a unit: 7 / 2 is 3, which gives 10 - 3 = 7 and 10 + 3 = 13 and keeps the
  // square centred.
  EXPECT_EQ(GetSizeRect({10, 10}, 7), (CRect{7, 7, 13, 13}));  // side 2 × (7 / 2)
}

TEST(SizeHandles, AHandleIsSixScreenPixelsInTheHighlightColour) {
  qvtdraw::RecordingDc dc;
  DrawSizeHandle(dc, {20, 30});
  dc.SetMapMode(qvtdraw::kMmHiEnglish);
  DrawSizeHandle(dc, {1000, -1000});  // 6 pixels are 63 thousandths of an inch
  // Both lines are in device pixels. In the second, 63 / 2 = 31 gives 969 to 1031 thousandths, at
  // 96 pixels per inch 93 to 99, again six pixels.
  const std::vector<std::string> expected = {"fill 17,27 23,33 #6a240a",
                                             "fill 93,99 99,93 #6a240a"};
  EXPECT_EQ(dc.Lines(), expected);
}

// A drawer whose derived class keeps rectangles at least 10 wide.
class MinimumWidthDrawer : public CRectDrawer {
 public:
  // CRectDrawer asks this before it takes a dragged rectangle; false makes Drag return false and
  // keep the old one.
  bool AdjustPosition(CRect& rect) override { return rect.right - rect.left >= 10; }
};

TEST(RectDrawer, DragAppliesTheSizeModeToTheStartRectangle) {
  const CRect start{100, 100, 200, 200};  // device units, top above bottom
  struct Case {
    int mode;
    CRect result;
  };
  // The drag from (150, 150) to (155, 147) is +5 and -3. A move shifts all four sides, the upper
  // edge changes 100 to 97 at the top alone, and kSizeUnused changes nothing.
  const Case cases[] = {
      {kSizeMove, {105, 97, 205, 197}},       {kSizeUpperEdge, {100, 97, 200, 200}},
      {kSizeUpperRight, {100, 97, 205, 200}}, {kSizeRightEdge, {100, 100, 205, 200}},
      {kSizeLowerRight, {100, 100, 205, 197}}, {kSizeLowerEdge, {100, 100, 200, 197}},
      {kSizeLowerLeft, {105, 100, 200, 197}},  {kSizeLeftEdge, {105, 100, 200, 200}},
      {kSizeUpperLeft, {105, 97, 200, 200}},   {kSizeUnused, {100, 100, 200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CRectDrawer drawer;
    drawer.Init(start, {150, 150}, c.mode);
    EXPECT_TRUE(drawer.Drag({152, 149}));  // moves are taken from the start, not added up
    // Summed up, the two moves would give +7 and -4; measured from the Init point, the second
    // replaces the first.
    EXPECT_TRUE(drawer.Drag({155, 147}));
    EXPECT_EQ(drawer.Rect(), c.result);
  }

  MinimumWidthDrawer narrow;
  narrow.Init(start, {200, 150}, kSizeRightEdge);
  // 200 - 95 = 105 leaves a width of 5, below the 10 that AdjustPosition demands.
  EXPECT_FALSE(narrow.Drag({105, 150}));
  EXPECT_EQ(narrow.Rect(), start);  // refused: the rectangle stays

  CRectDrawer hit;
  hit.Rect() = start;
  // HitTest does more than answer: it keeps the mode and the point, so Drag can follow without
  // Init and shifts the rectangle by 10 and 10.
  EXPECT_EQ(hit.HitTest({150, 150}), kSizeMove);
  EXPECT_TRUE(hit.Drag({160, 160}));
  EXPECT_EQ(hit.Rect(), (CRect{110, 110, 210, 210}));
  EXPECT_EQ(hit.SetMapMode(5), 1);
}

TEST(RectDrawer, DrawErasesTheLastOutlineWithNotXor) {
  qvtdraw::RecordingDc dc;
  CRectDrawer drawer;
  drawer.SetPen(qvtdraw::kPsDot, 1, 0);
  drawer.Init({0, 0, 10, 10}, {0, 0}, kSizeMove);
  // Drawing the same outline twice with NOT-XOR brings the pixels back. The first Draw has nothing
  // to erase and gives one line, the second erases at 0 and draws at 5, the third erases at 5.
  drawer.Draw(dc);
  drawer.Drag({5, 0});
  drawer.Draw(dc);
  drawer.Rect() = CRect{};
  drawer.Draw(dc);  // an empty rectangle: the last outline is only erased
  const std::vector<std::string> expected = {
      "rect 0,0 10,10 pen #000000 w1 brush none dot notxor",
      "rect 0,0 10,10 pen #000000 w1 brush none dot notxor",
      "rect 5,0 15,10 pen #000000 w1 brush none dot notxor",
      "rect 5,0 15,10 pen #000000 w1 brush none dot notxor",
  };
  EXPECT_EQ(dc.Lines(), expected);
  EXPECT_EQ(dc.GetROP2(), qvtdraw::kR2CopyPen);  // the context's operation is given back
  EXPECT_EQ(dc.GetPen().style, qvtdraw::kPsSolid);
}

TEST(GdiCache, SetsOnlyWhatChangedAndRestoresTheStart) {
  qvtdraw::RecordingDc dc;
  dc.SetBkColor(qvtdraw::Rgb(1, 1, 1));
  dc.RecordStateChanges(true);
  {
    GDICache cache(dc, qvtdraw::kMmHiEnglish);
    cache.SetBkColor(qvtdraw::Rgb(1, 1, 1));  // the current colour: no call
    cache.SetBkMode(dc.GetBkMode());
    cache.SetTextAlign(dc.GetTextAlign());
    cache.SetTextColor(dc.GetTextColor());
    cache.SelectFont(dc.GetFont());
    EXPECT_TRUE(dc.Lines().empty());

    // Six calls give four lines, because a repeated colour or font is not passed on. Colours print
    // with red in the lowest byte, so Rgb(255, 0, 0) reads #0000ff.
    cache.SetBkColor(qvtdraw::Rgb(2, 2, 2));
    cache.SetBkColor(qvtdraw::Rgb(2, 2, 2));
    cache.SetTextColor(qvtdraw::Rgb(255, 0, 0));
    qvtdraw::FontSpec big;
    big.height = -20;
    cache.SelectFont(big);
    cache.SelectFont(big);
    cache.SetBkMode(qvtdraw::kTransparent);
    cache.Format().yHeight = 240;
    EXPECT_EQ(cache.MapMode(), qvtdraw::kMmHiEnglish);
    const std::vector<std::string> changes = {
        "set bkcolor #020202", "set textcolor #0000ff",
        "set font 'DejaVu Sans' h-20 w400", "set bkmode 1"};
    EXPECT_EQ(dc.Lines(), changes);

    dc.Clear();
    // Flush puts back the font, text colour and background colour found at the start and empties
    // the character format, while the cache stays usable.
    cache.Flush();
    EXPECT_EQ(cache.Format().yHeight, 0);
    const std::vector<std::string> flushed = {"set font 'DejaVu Sans' h-12 w400",
                                              "set textcolor #000000", "set bkcolor #010101"};
    EXPECT_EQ(dc.Lines(), flushed);
    // A change after Flush gives the destructor something to restore.
    cache.SetBkColor(qvtdraw::Rgb(3, 3, 3));
    dc.Clear();
  }
  EXPECT_EQ(dc.GetBkColor(), qvtdraw::Rgb(1, 1, 1));  // the destructor restored it
  EXPECT_EQ(dc.GetFont().height, -12);
}

TEST(ShadeRect, OutlinesInTheSystemColoursAndThePreviousPen) {
  qvtdraw::RecordingDc dc;
  qvtdraw::Pen mine;
  mine.color = qvtdraw::Rgb(9, 9, 9);
  dc.SelectPen(mine);
  ShadeRect(dc, {0, 0, 100, 50}, 2, true);
  const std::vector<std::string> sunken = {
      // outer: right in by 2 and top up by 2; shadow then highlight
      "line 98,50 0,50 pen #808080 w2", "line 0,50 0,2 pen #808080 w2",
      "line 0,2 98,2 pen #ffffff w2", "line 98,2 98,50 pen #ffffff w2",
      // inner: shrunk by 2; dark shadow then 3-D light
      "line 96,48 2,48 pen #404040 w2", "line 2,48 2,4 pen #404040 w2",
      "line 2,4 96,4 pen #c8d0d4 w2", "line 96,4 96,48 pen #c8d0d4 w2",
  };
  EXPECT_EQ(dc.Lines(), sunken);
  EXPECT_EQ(dc.GetPen(), mine);

  dc.Clear();
  // The pen is still 1 wide. The bottom goes to 51 and 52 and the inner top to -1, so the frame
  // grows vertically. Raised, the outer frame pairs highlight with dark shadow and the inner one
  // 3-D light with shadow, which is not simply the sunken pairing reversed.
  ShadeRect(dc, {0, 0, 100, 50}, -1, false);  // a width below 1 moves the bottom out
  ASSERT_EQ(dc.Lines().size(), 8u);
  EXPECT_EQ(dc.Lines()[0], "line 100,51 0,51 pen #ffffff w1");
  EXPECT_EQ(dc.Lines()[2], "line 0,0 100,0 pen #404040 w1");
  EXPECT_EQ(dc.Lines()[4], "line 99,52 1,52 pen #c8d0d4 w1");
  EXPECT_EQ(dc.Lines()[6], "line 1,-1 99,-1 pen #808080 w1");
}

TEST(ShadeRect, TheDrawingUnitOfAContext) {
  struct Case {
    int mode;
    std::int32_t unit;
  };
  // Ten units of kMmHiEnglish are a hundredth of an inch, the same as one unit of kMmLoEnglish.
  const Case cases[] = {{qvtdraw::kMmText, 1}, {qvtdraw::kMmLoEnglish, 1},
                        {qvtdraw::kMmHiEnglish, 10}, {qvtdraw::kMmAnisotropic, 10}};
  for (const Case& c : cases) {
    qvtdraw::RecordingDc dc;
    dc.SetMapMode(c.mode);
    EXPECT_EQ(LogPenWidth(dc), c.unit);
  }
}

}  // namespace
