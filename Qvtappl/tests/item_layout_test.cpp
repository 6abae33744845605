// Item layout and drawing through the recording context (fixed metrics: a character is
// half its height wide, the cell a quarter taller than the characters): the shown text
// of data items, sizes, text origins and insets, formatted-text lines, line hits, the
// designer's geometry and map-mode changes, the font cache and the designer's bitmaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Qvtappl/drawing/dib_image.h"
#include "Qvtappl/drawing/group_band.h"
#include "Qvtappl/drawing/item_marks.h"
#include "Qvtappl/drawing/map_cfont.h"
#include "Qvtappl/drawing/text_layout.h"
#include "Qvtappl/print/gdi_cache.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_shapes.h"
#include "Qvtappl/print/size_handles.h"
#include "Qvtappl/program/designer_flag.h"
#include "platform/draw/recording_dc.h"

namespace {

// 12 points: 16 pixels high at 96 dots per inch in the text mode, 8 pixels a character.
void TwelvePoint(CPrintFont& item) {
  item.GetCharFormat().dwMask = CFM_SIZE | CFM_FACE;
  item.GetCharFormat().yHeight = 240;
  item.GetCharFormat().SetFaceName("Arial");
}

struct FormatCase {
  std::int32_t length;
  std::int32_t type;
  std::int32_t flags;
  const char* value;
  const char* shown;
};

TEST(ItemLayout, DataItemsFormatTheirValues) {
  const FormatCase cases[] = {
      {8, 2, 0, "12.5", "   12,50"},
      {8, 2, kFormatDecimalPoint, "12.5", "   12.50"},
      {8, 2, 0, "0", ""},                                   // zero prints empty
      {8, 2, kFormatPrintZero, "0", "    0,00"},            // unless flag 1
      {10, 0, kFormatThousands, "1234567", "   1.234.567"},  // blanks, then separators
      {10, 0, kFormatThousands, "-1234", "     -1234"},     // below 1000: none
      {10, 2, kFormatThousands | kFormatDecimalPoint, "1234567.5", "1,234,567.50"},
      {8, 0, kFormatLeadingZeros, "-1234", "-0001234"},     // the sign before the zeros
      {8, 0, kFormatLeadingZeros, "42", "00000042"},
      {1, 5, 0, "1", "J"},
      {1, 5, 0, "0", "N"},
      {10, 6, 0, "Meier", "Meier"},
      {0, 6, 0, "", ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.value);
    CPrintData item;
    item.GetValue().SetLaTy(c.length, c.type);
    item.GetValue().Alloc();
    item.GetValue().Copy(c.value);
    item.Settings().SetFormatFlags(c.flags);
    item.Format();
    EXPECT_EQ(item.GetText(), c.shown);
  }
}

TEST(ItemLayout, DataItemsMeasureASampleOfTheirOwnType) {
  struct SampleCase {
    std::int32_t length, type, flags;
    const char* sample;
  };
  const SampleCase cases[] = {
      {8, 2, 0, "99999,00"},
      {8, 2, kFormatDecimalPoint, "99999.00"},
      {8, 0, kFormatThousands, "99.999.999"},
      {10, 10, 0, "00.00.0000"},
      {4, 6, 0, "XXXX"},
      {1, 5, 0, "N"},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.sample);
    CPrintData item;
    TwelvePoint(item);
    item.GetValue().SetLaTy(c.length, c.type);
    item.Settings().SetFormatFlags(c.flags);
    EXPECT_EQ(item.SampleText(), c.sample);
    item.Frame().SetRect({10, 0, 11, 100});
    qvtdraw::RecordingDc dc;
    item.CalcSize(dc);
    // The text's width and cell height, from the upper edge (the bottom member) down.
    EXPECT_EQ(item.Frame().GetBounds(),
              (CRect{10, 80, 10 + 8 * static_cast<std::int32_t>(std::string(c.sample).size()), 100}));
  }
  CPrintData number;
  number.GetValue().SetLaTy(8, 2);
  qvtdraw::RecordingDc dc;
  number.CalcSize(dc);
  EXPECT_EQ(number.Look().GetTextAlign(), 2);  // numbers align right
  CPrintData kept;
  kept.GetValue().SetLaTy(8, 2);
  kept.Look().SetTextAlign(kTextAlignKeep);
  kept.CalcSize(dc);
  EXPECT_EQ(kept.Look().GetTextAlign(), kTextAlignKeep);
}

// In the designer an item without a value shows the sample it was measured from; printed,
// and outside the designer, it shows its (empty) value.
TEST(ItemLayout, TheDesignerShowsADataItemsSampleWhereItHasNoValue) {
  const auto drawn = [](bool printing) {
    CPrintData item;
    TwelvePoint(item);
    item.GetValue().SetLaTy(4, 6);
    item.Frame().SetRect({0, 0, 1, 50});
    qvtdraw::RecordingDc dc(96, 96, printing);
    item.CalcSize(dc);
    {
      GDICache cache(dc, qvtdraw::kMmText);
      item.Draw(cache);
    }
    std::string lines;
    for (const std::string& line : dc.Lines()) lines += line + "\n";
    return lines;
  };
  SetMorv(true);
  EXPECT_NE(drawn(false).find("'XXXX'"), std::string::npos) << drawn(false);
  EXPECT_EQ(drawn(true).find("XXXX"), std::string::npos) << drawn(true);
  SetMorv(false);
  EXPECT_EQ(drawn(false).find("XXXX"), std::string::npos) << drawn(false);
}

TEST(ItemLayout, TextOriginsFollowAlignmentAndOffsets) {
  struct OriginCase {
    std::int32_t align;
    const char* line;
  };
  // Bounds 100..300 across, upper edge 50; offsets 5 and 7; "Summe" is 40 wide.
  const OriginCase cases[] = {
      {0, "text 105,43 h-16 #000000 opaque 'Summe'"},
      {2, "text 255,43 h-16 #000000 opaque 'Summe'"},   // right - 5 - 40
      {6, "text 185,43 h-16 #000000 opaque 'Summe'"},   // centre + 5 - 20
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE(c.align);
    CPrintText item;
    TwelvePoint(item);
    item.Frame().SetRect({100, 0, 300, 50});
    item.SetText("Summe");
    item.Look().SetTextAlign(c.align);
    item.Look().SetTextOffset(5, 7);
    qvtdraw::RecordingDc dc;
    GDICache cache(dc, qvtdraw::kMmText);
    item.Draw(cache);
    ASSERT_EQ(dc.Lines().size(), 1u);
    EXPECT_EQ(dc.Lines()[0], c.line);
  }
}

TEST(ItemLayout, EditFieldsAreInsetAndSizedForTheirFrame) {
  CPrintEdit edit;
  TwelvePoint(edit);
  edit.GetValue().SetLaTy(8, 2);
  edit.Look().SetTextAlign(kTextAlignKeep);  // left-aligned, for the inset
  edit.Frame().SetRect({10, 0, 11, 100});
  qvtdraw::RecordingDc dc;
  edit.CalcSize(dc);
  // "99999,00" is 64 wide plus the average character width 8; h 20: top = 100 - 4 - 24.
  EXPECT_EQ(edit.Frame().GetBounds(), (CRect{10, 72, 10 + 8 + 72, 100}));
  EXPECT_EQ(edit.Look().GetTextOffsetX(), 2);
  EXPECT_EQ(edit.Look().GetTextOffsetY(), 2);

  edit.GetValue().Alloc();
  edit.GetValue().Copy("1.5");
  GDICache cache(dc, qvtdraw::kMmText);
  {
    DesignerFlagScope designer(true);
    edit.Format();
    dc.Clear();
    edit.Draw(cache);
    // The text one unit inside the bounds, then the offsets: x 10 + 1 + 2, y 100 - 1 - 2.
    ASSERT_FALSE(dc.Lines().empty());
    EXPECT_EQ(dc.Lines().back(), "text 13,97 h-16 #000000 opaque '    1,50'");
  }
  // At run time (a line cell without its control) the value as the field holds it, with
  // the decimal comma the form shows.
  dc.Clear();
  edit.Draw(cache);
  ASSERT_FALSE(dc.Lines().empty());
  EXPECT_NE(dc.Lines().back().find("1,5"), std::string::npos) << dc.Lines().back();
  EXPECT_EQ(dc.Lines().back().find('.'), std::string::npos) << dc.Lines().back();
}

TEST(ItemLayout, ButtonsMakeRoomForSquareAndCircle) {
  CPrintButton button;
  TwelvePoint(button);
  button.Options().SetCaption("OK");
  button.Frame().SetRect({0, 0, 1, 100});
  qvtdraw::RecordingDc dc;
  button.CalcSize(dc);
  // Caption 16 + average width 8, h 20: top = 100 - 20 - 4, right = 8 + 24.
  EXPECT_EQ(button.Frame().GetBounds(), (CRect{0, 76, 32, 100}));
  CPrintButton check;
  TwelvePoint(check);
  check.Options().SetStyle(kButtonCheckBox);
  check.GetValue().SetLaTy(1, 5);
  check.Frame().SetRect({0, 0, 1, 100});
  check.CalcSize(dc);
  // "N" 8 + 8, then 2h more; the text starts after the square: 2 × (20 + 1).
  EXPECT_EQ(check.Frame().GetBounds(), (CRect{0, 76, 8 + 16 + 40, 100}));
  EXPECT_EQ(check.Look().GetTextOffsetX(), 42);
}

TEST(ItemLayout, FormattedTextsBreakClipAndJustifyLines) {
  const TextMeasure tenEach = [](const CString& s) { return static_cast<std::int32_t>(s.size()) * 10; };
  EXPECT_EQ(WordBreakLines("eins zwei drei vier", 100, tenEach),
            (std::vector<CString>{"eins zwei", "drei vier"}));
  EXPECT_EQ(WordBreakLines("Donaudampfschiff a", 50, tenEach),
            (std::vector<CString>{"Donaudampfschiff", "a"}));  // a long word stays alone
  EXPECT_EQ(ClipLine("abcdefgh", 50, 0, tenEach), "abcde");
  EXPECT_EQ(ClipLine("abcdefgh", 50, 2, tenEach), "defgh");
  EXPECT_EQ(ClipLine("abcdefgh", 50, 6, tenEach), "bcdef");  // end, front, end
  // One pass (31, 33, 34), then "a" and the blank once more (35, 37).
  EXPECT_EQ(JustifyAdvances("a b", 36, tenEach), (std::vector<std::int32_t>{12, 14, 11}));
  EXPECT_TRUE(JustifyAdvances("abc", 30, tenEach).empty());
  EXPECT_TRUE(JustifyAdvances("", 30, tenEach).empty());
  // A damaged width far beyond the text is reached without walking it for ever.
  const std::vector<std::int32_t> wide = JustifyAdvances("ab", 2000000000, tenEach);
  EXPECT_EQ(std::int64_t{wide[0]} + wide[1], 2000000000);

  CPrintTextEx text;
  TwelvePoint(text);
  text.Frame().SetRect({0, 0, 100, 100});
  text.SetText("eins zwei drei\r\nvier\r\n\r\nfuenf sechs sieben acht neun zehn");
  text.SetTextOptions(kTextWordWrap);
  qvtdraw::RecordingDc dc;
  GDICache cache(dc, qvtdraw::kMmText);
  text.Draw(cache);
  // Lines 16 apart from the upper edge (100) down; the empty paragraph takes no room;
  // the sixth line (lower edge 4) is the last above the lower edge (0).
  std::vector<std::string> texts;
  for (const std::string& line : dc.Lines()) {
    if (line.starts_with("text ")) texts.push_back(line);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "text 0,100 h-16 #000000 opaque 'eins zwei'",
                       "text 0,84 h-16 #000000 opaque 'drei'",
                       "text 0,68 h-16 #000000 opaque 'vier'",
                       "text 0,52 h-16 #000000 opaque 'fuenf sechs'",
                       "text 0,36 h-16 #000000 opaque 'sieben acht'",
                       "text 0,20 h-16 #000000 opaque 'neun zehn'",
                   }));
  text.SetText("eins zwei drei vier fuenf sechs sieben acht neun zehn elf zwoelf dreizehn");
  dc.Clear();
  text.Draw(cache);
  std::size_t drawn = 0;
  for (const std::string& line : dc.Lines()) drawn += line.starts_with("text ") ? 1 : 0;
  EXPECT_EQ(drawn, 6u);  // the seventh line would reach below the lower edge
}

TEST(ItemLayout, FormattedTextsTurnWithTheirAngle) {
  CPrintTextEx text;
  TwelvePoint(text);
  text.Frame().SetRect({0, 0, 200, 200});
  text.SetText("ab\r\ncd");
  text.SetAngle(90);
  text.Flags().SetFlag(kItemTransparent);
  qvtdraw::RecordingDc dc;
  GDICache cache(dc, qvtdraw::kMmText);
  text.Draw(cache);
  std::vector<std::string> texts;
  for (const std::string& line : dc.Lines()) {
    if (line.starts_with("text ")) texts.push_back(line);
  }
  // The second line's offset (0, -16) turned by 90 degrees: (-16, 0).
  EXPECT_EQ(texts, (std::vector<std::string>{"text 0,200 h-16 #000000 esc900 'ab'",
                                             "text -16,200 h-16 #000000 esc900 'cd'"}));
  // The context is given back as the cache knows it: the next item draws opaque again.
  CPrintText after;
  TwelvePoint(after);
  after.SetText("x");
  after.Frame().SetRect({0, 0, 50, 20});
  dc.Clear();
  after.Draw(cache);
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"text 0,20 h-16 #000000 opaque 'x'"}));
}

TEST(ItemLayout, LinesAreHitOnTheLineToAnEighth) {
  CPrintLine line;
  line.Frame().SetRect({0, -100, 100, 0});
  line.SetPoints({0, 0}, {100, -100});
  EXPECT_EQ(line.Hit({50, -50}), &line);
  EXPECT_EQ(line.Hit({50, -10}), nullptr);
  EXPECT_EQ(line.Hit({400, -50}), nullptr);
  EXPECT_EQ(line.IsSizeable({20, -20}), 2);
  EXPECT_EQ(line.IsSizeable({50, -50}), 0);
  CPrintLine flat;
  flat.Frame().SetRect({0, 0, 100, 0});
  flat.SetPoints({0, 0}, {100, 0});
  EXPECT_EQ(flat.Hit({50, 0}), &flat);
  line.Shift(10, -10);
  EXPECT_EQ(line.GetStart(), (CPoint{10, -10}));
  EXPECT_EQ(line.Frame().GetBounds(), (CRect{10, -110, 110, -10}));
}

TEST(ItemLayout, MapModeChangesScaleByTen) {
  CPrintText text;
  text.Frame().SetRect({10, -200, 150, -100});
  text.Look().SetTextOffset(3, 25);
  text.ChangeMapMode(4, 5);
  EXPECT_EQ(text.Frame().GetBounds(), (CRect{100, -2000, 1500, -1000}));
  EXPECT_EQ(text.Look().GetTextOffsetX(), 30);
  EXPECT_EQ(text.Look().GetTextOffsetY(), 250);
  text.ChangeMapMode(5, 4);
  EXPECT_EQ(text.Frame().GetBounds(), (CRect{10, -200, 150, -100}));
  EXPECT_EQ(text.Look().GetTextOffsetY(), 25);
  text.ChangeMapMode(5, 5);
  text.ChangeMapMode(1, 4);
  EXPECT_EQ(text.Frame().GetBounds(), (CRect{10, -200, 150, -100}));
  CPrintLine line;
  line.SetPoints({1, -2}, {30, -40});
  line.ChangeMapMode(2, 3);
  EXPECT_EQ(line.GetEnd(), (CPoint{300, -400}));
}

TEST(ItemLayout, ItemsFitIntoTheirGroup) {
  const CRect group{0, -500, 1000, 0};  // y up: the upper edge is 0
  CPrintText inside;
  inside.Frame().SetRect({10, -100, 50, -50});
  EXPECT_FALSE(inside.FitToGroupRect(group));
  CPrintText above;
  above.Frame().SetRect({-20, 30, 40, 80});
  EXPECT_TRUE(above.FitToGroupRect(group));
  EXPECT_EQ(above.Frame().GetBounds(), (CRect{0, -50, 60, 0}));
  CPrintText below;
  below.Frame().SetRect({5, -600, 40, -550});
  EXPECT_TRUE(below.FitToGroupRect(group));
  EXPECT_EQ(below.Frame().GetBounds(), (CRect{5, -500, 40, -450}));
}

TEST(ItemLayout, HitsMovesAndTheSwitchedOffCross) {
  CPrintText item;
  item.Frame().SetRect({0, -50, 100, 0});
  EXPECT_EQ(item.Hit({10, -10}), &item);
  item.Flags().SetFlag(kItemInvisible);
  EXPECT_EQ(item.Hit({10, -10}), nullptr);
  item.Flags().ResetFlag(kItemInvisible);
  item.Frame().SetHit(1, {10, -10});
  item.MoveTo({5, 5}, nullptr);
  EXPECT_EQ(item.Frame().GetBounds(), (CRect{5, -55, 105, -5}));
  EXPECT_EQ(item.Frame().GetHitPoint(), (CPoint{5, -15}));

  qvtdraw::RecordingDc dc;
  item.Flags().SetFlag(kItemSwitchedOff | kItemShowSwitchedOff);
  DrawDisabledCross(item, dc);
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"line 5,-55 105,-5 pen #0000ff w1",
                                                  "line 5,-5 105,-55 pen #0000ff w1"}));
}

TEST(ItemLayout, TheFontCacheKeepsOneFontPerFormatAndMode) {
  CCharFormat format;
  format.dwMask = CFM_SIZE | CFM_FACE | CFM_BOLD;
  format.dwEffects = CFE_BOLD;
  format.yHeight = 199;  // a height no other test asks for
  format.SetFaceName("Courier New");
  const std::size_t before = MapCFontCount();
  const qvtdraw::FontSpec text = MapCFont(format, 1);
  EXPECT_EQ(format.dwMask, CFM_SIZE | CFM_FACE | CFM_BOLD);  // the tag comes off again
  EXPECT_EQ(text.height, -(199 * 96 / 1440));
  EXPECT_EQ(text.weight, 700);
  const qvtdraw::FontSpec english = MapCFont(format, 4);
  EXPECT_EQ(english.height, -14);  // 199 × 100 / 1440 rounded
  EXPECT_EQ(MapCFont(format, 1), text);
  EXPECT_EQ(MapCFontCount(), before + 2);
}

class FixedWidths : public ItemTextWidth {
 public:
  int GetStringWidth(const std::string& text) const override {
    return static_cast<int>(text.size()) * 7;
  }
};

TEST(ItemLayout, InfoColumnsSizeByTheGridsTextWidths) {
  CInfoField column;
  column.GetValue().SetLaTy(4, 2);
  column.SetText("Betrag gesamt");
  column.CalcSize(FixedWidths());
  EXPECT_EQ(column.GetAlign(), 1);
  EXPECT_EQ(column.GetWidth(), 13 * 7 + 14);
  column.GetValue().SetLaTy(20, 6);
  column.CalcSize(FixedWidths());
  EXPECT_EQ(column.GetAlign(), 0);
  EXPECT_EQ(column.GetWidth(), 20 * 7 + 14);
}

std::vector<std::uint8_t> InfoHeaderDib(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                        std::uint32_t used, std::size_t extra) {
  std::vector<std::uint8_t> b(40, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(width));
  put32(8, static_cast<std::uint32_t>(height));
  b[12] = 1;
  b[14] = static_cast<std::uint8_t>(bits);
  put32(32, used);
  b.resize(b.size() + extra, 0);
  return b;
}

TEST(ItemLayout, DesignerBitmapsAreCheckedAgainstTheirBytes) {
  // 2 × 2 at 8 bits with 2 colours: table 8 bytes, rows 4 bytes each.
  std::vector<std::uint8_t> good = InfoHeaderDib(2, 2, 8, 2, 8 + 8);
  good[40] = 255;  // colour 0: blue
  good[48] = 1;    // bottom row, first pixel: colour 1 (black)
  DibImage image;
  ASSERT_TRUE(DecodeDib(good, image));
  EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0xFF0000FF, 0xFF000000, 0xFF0000FF}));

  const std::vector<std::vector<std::uint8_t>> bad = {
      InfoHeaderDib(2, 2, 8, 2, 8 + 7),        // one byte short
      InfoHeaderDib(2, 2, 8, 300, 4000),       // more colours than 8 bits index
      InfoHeaderDib(0, 2, 8, 2, 100),          // no width
      InfoHeaderDib(100000, 2, 24, 0, 100),    // beyond the size limit
      InfoHeaderDib(2, 2, 16, 0, 100),         // a depth the designer never hands in
      std::vector<std::uint8_t>{12, 0, 0},     // a header cut short
  };
  for (const auto& bytes : bad) EXPECT_FALSE(DecodeDib(bytes, image));

  CPrintBitmap picture;
  picture.Frame().SetRect({0, -20, 40, 0});
  picture.ReplaceHDIB(good);
  qvtdraw::RecordingDc dc;
  GDICache cache(dc, qvtdraw::kMmText);
  picture.Draw(cache);
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"image 0,0 40,-20 2x2"}));
  picture.ReplaceHDIB(InfoHeaderDib(2, 2, 8, 2, 8 + 7));
  dc.Clear();
  picture.Draw(cache);  // refused: the empty frame instead
  ASSERT_FALSE(dc.Lines().empty());
  EXPECT_TRUE(dc.Lines()[0].starts_with("fill "));
}

TEST(ItemLayout, GroupBandsShowLineTitleGridAndCross) {
  GroupBandLook look;
  look.bounds = {0, -40, 500, 0};
  look.title = "Kopf";
  look.titleFont.height = -8;  // characters 4 wide, cell 10
  Raster grid;
  grid.hStep = 100;
  grid.vStep = 20;
  const CRect client{0, -300, 600, 0};
  qvtdraw::RecordingDc dc;
  {
    GDICache cache(dc, qvtdraw::kMmText);
    EXPECT_EQ(DrawGroupBand(cache, look, client, &grid), (CRect{583, -10, 599, 0}));
  }
  std::vector<std::string> drawn = dc.Lines();
  const std::vector<std::string> band = {
      "line 0,0 600,0 pen #0000ff w0",
      "fill 583,-10 599,0 #ffffff",
      "text 583,0 h-8 #0000ff opaque 'Kopf'",
      "pixel 100,-20 #000000", "pixel 200,-20 #000000", "pixel 300,-20 #000000",
      "pixel 400,-20 #000000",
  };
  EXPECT_EQ(drawn, band);

  // Switched off, in the designer: crossed from the left corners to the window's edge.
  DesignerFlagScope designer(true);
  look.switchedOff = true;
  look.active = true;
  dc.Clear();
  {
    GDICache cache(dc, qvtdraw::kMmText);
    DrawGroupBand(cache, look, client, nullptr);
  }
  ASSERT_EQ(dc.Lines().size(), 5u);
  EXPECT_EQ(dc.Lines()[2], "text 583,0 h-8 #ffffff opaque 'Kopf'");  // inverted when active
  EXPECT_EQ(dc.Lines()[3], "line 0,0 600,-40 pen #0000ff w1");
  EXPECT_EQ(dc.Lines()[4], "line 0,-40 600,0 pen #0000ff w1");

  // Nothing when printing or outside the client area.
  qvtdraw::RecordingDc printer(600, 600, true);
  GDICache printing(printer, qvtdraw::kMmText);
  EXPECT_EQ(DrawGroupBand(printing, look, client, &grid), CRect{});
  GDICache screen(dc, qvtdraw::kMmText);
  dc.Clear();
  look.bounds = {0, -800, 500, -400};
  EXPECT_EQ(DrawGroupBand(screen, look, client, &grid), CRect{});
  EXPECT_TRUE(printer.Lines().empty());
  EXPECT_TRUE(dc.Lines().empty());
}

// Any bytes decode to a picture of 200 × 100 pixels at 96 dots per inch.
class WidePictureDecoder : public PictureDecoder {
 public:
  PictureStatus Decode(std::span<const std::uint8_t> /*bytes*/, DecodedPicture& picture) override {
    picture.width = 200;
    picture.height = 100;
    picture.pixels.assign(200 * 100, 0xFF336699u);
    picture.himetric = {5292, 2646};
    return PictureStatus::kLoaded;
  }
};

TEST(ItemLayout, PicturesKeepTheirProportionsWhenAsked) {
  WidePictureDecoder decoder;
  PictureDecoder* previous = SetPictureDecoder(&decoder);
  const std::string file = (std::filesystem::temp_directory_path() / "item_layout_wide.bmp").string();
  std::ofstream(file, std::ios::binary) << "BM";
  struct FitCase {
    std::int32_t flags;
    const char* line;
  };
  // Bounds 400 × 400 pixels; the picture is twice as wide as high.
  const FitCase cases[] = {
      {0, "image 0,0 400,-400 200x100"},
      {kBitmapKeepProportions, "image 0,0 400,-200 200x100"},  // full width, half height
      {kBitmapKeepProportions | kBitmapKeepOriginalSize, "image 0,0 400,-400 200x100"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.flags);
    CPrintBitmap picture;
    picture.SetFileName(file);
    picture.SetFitFlags(c.flags);
    picture.Frame().SetRect({0, -400, 400, 0});
    qvtdraw::RecordingDc dc;
    GDICache cache(dc, qvtdraw::kMmText);
    picture.Draw(cache);
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{c.line}));
  }
  CPrintBitmap tall;
  tall.SetFileName(file);
  tall.SetFitFlags(kBitmapKeepProportions);
  tall.Frame().SetRect({0, -400, 1000, 0});  // wider than the picture: full height
  qvtdraw::RecordingDc dc;
  GDICache cache(dc, qvtdraw::kMmText);
  tall.Draw(cache);
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"image 0,0 800,-400 200x100"}));
  EXPECT_EQ(tall.IsSizeable({1000, 0}), kSizeUpperRight);
  SetPictureDecoder(previous);
  std::filesystem::remove(file);
}

TEST(ItemLayout, LabelsShowOnlyInTheDesignerWithComments) {
  CPrintLabel label;
  label.SetComment("Notiz");
  label.Frame().SetRect({10, -30, 100, 0});
  qvtdraw::RecordingDc dc;
  GDICache cache(dc, qvtdraw::kMmText);
  label.Draw(cache);
  EXPECT_TRUE(dc.Lines().empty());
  EXPECT_EQ(label.Hit({20, -10}), nullptr);
  DesignerFlagScope designer(true);
  CPrintLabel::CommentOn();
  label.Draw(cache);
  EXPECT_EQ(label.Hit({20, -10}), &label);
  CPrintLabel::CommentOff();
  // 8 points: 11 pixels at 96 dots per inch, in the label's green.
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"text 10,0 h-11 #009600 opaque 'Notiz'"}));
}

TEST(ItemLayout, BoxesWithButtonsAreWidenedAndShowTheirSquareInTheDesigner) {
  CPrintComboBox combo;
  TwelvePoint(combo);
  combo.GetValue().SetLaTy(4, 6);
  combo.Frame().SetRect({0, 0, 1, 100});
  qvtdraw::RecordingDc dc;
  combo.CalcSize(dc);
  // "XXXX" 32 + 8, edit room 8, then its own height 28 more.
  EXPECT_EQ(combo.Frame().GetBounds(), (CRect{0, 72, 8 + 40 + 28, 100}));
  GDICache cache(dc, qvtdraw::kMmText);
  dc.Clear();
  combo.Draw(cache);
  EXPECT_TRUE(dc.Lines().empty());  // at run time the control is a window of its own
  DesignerFlagScope designer(true);
  combo.Draw(cache);
  ASSERT_FALSE(dc.Lines().empty());
  // The square of the height 28 at the right end, inset 2 twice (52..72, 76..96), holds
  // a triangle inset a fifth of the height, pointing down: two corners at its upper edge
  // (the bottom member), one below.
  EXPECT_EQ(dc.Lines().back(), "poly 57,91 67,91 62,81 pen #000000 w0 brush #000000");
}

TEST(ItemLayout, BarcodeItemsMeasureBarsAndText) {
  CPrintBarcode item;
  TwelvePoint(item);
  item.GetBarcode().SetBarcodeTyp(0);
  item.SetBarcodeText("96385074");
  item.GetBarcode().SetModul(2);
  item.GetBarcode().SetBarcodeHeight(50);
  item.GetBarcode().SetShowText(1);
  item.Frame().SetRect({10, 0, 11, 200});
  qvtdraw::RecordingDc dc;
  item.CalcSize(dc);
  // 67 modules of 2; 50 for the bars and a text cell of 20 below them.
  EXPECT_EQ(item.Frame().GetBounds(), (CRect{10, 130, 10 + 134, 200}));
  EXPECT_EQ(item.GetText(), "96385074");
}

TEST(ItemLayout, UndrawingFillsWithTheBackgroundExceptOnPaper) {
  CPrintText item;
  TwelvePoint(item);
  item.SetText("A");
  item.Frame().SetRect({0, 0, 50, 20});
  qvtdraw::RecordingDc dc;
  GDICache cache(dc, qvtdraw::kMmText);
  item.Frame().SetHit(1, {});
  UnSelectItem(item, cache);
  EXPECT_EQ(item.Frame().IsSelected(), 0);
  EXPECT_EQ(dc.Lines(), (std::vector<std::string>{"fill 0,0 50,20 #ffffff",
                                                  "text 0,20 h-16 #000000 opaque 'A'"}));
  qvtdraw::RecordingDc printer(600, 600, true);
  GDICache printing(printer, qvtdraw::kMmText);
  item.UnDraw(printing);
  EXPECT_TRUE(printer.Lines().empty());
}

}  // namespace
