// The designer's bitmaps of picture items (the picture size and palette taken from the
// bitmap's header and colour table, refusals of negative and damaged bitmaps, copies that
// own their bitmap and palette), the wait cursor around a picture file's load, and the
// refresh of a data item when the field it shows changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/print/dib_info.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/program/main_wait_cursor.h"
#include "Qvtappl/program/main_window.h"
#include "testsupport/scripted_message_boxes.h"
#include "Qvtcom/base/byte_order.h"

namespace {

// A bitmap with an information header (40 bytes) or a core header (12 bytes), a colour
// table of `colors` entries (colour i is red i, green 2i, blue 3i) and `bits` bytes.
std::vector<std::uint8_t> Dib(bool core, std::int32_t width, std::int32_t height, int bitCount,
                              std::uint32_t usedColors, int tableEntries, int bits = 8) {
  std::vector<std::uint8_t> dib(core ? 12 : 40);
  // The first four bytes give the header's own size, 12 or 40, which is how a reader tells the two
  // layouts apart; a core header has 16-bit sizes at 4 and 6, the other 32-bit ones at 4 and 8.
  qvtcom::PutU32(dib.data(), static_cast<std::uint32_t>(dib.size()));
  if (core) {
    qvtcom::PutU16(dib.data() + 4, static_cast<std::uint16_t>(width));
    qvtcom::PutU16(dib.data() + 6, static_cast<std::uint16_t>(height));
    qvtcom::PutU16(dib.data() + 8, 1);
    qvtcom::PutU16(dib.data() + 10, static_cast<std::uint16_t>(bitCount));
  } else {
    qvtcom::PutU32(dib.data() + 4, static_cast<std::uint32_t>(width));
    qvtcom::PutU32(dib.data() + 8, static_cast<std::uint32_t>(height));
    qvtcom::PutU16(dib.data() + 12, 1);
    qvtcom::PutU16(dib.data() + 14, static_cast<std::uint16_t>(bitCount));
    // A used-colour count of 0 means the full table for the bit count, for example 16 entries at 4
    // bits. The table really written follows tableEntries, so a case can make the two disagree.
    qvtcom::PutU32(dib.data() + 32, usedColors);
  }
  for (int i = 0; i < tableEntries; ++i) {
    // Entries are stored blue, green, red, in three bytes for the core header and four for the
    // other.
    dib.push_back(static_cast<std::uint8_t>(3 * i));
    dib.push_back(static_cast<std::uint8_t>(2 * i));
    dib.push_back(static_cast<std::uint8_t>(i));
    if (!core) dib.push_back(0);
  }
  dib.insert(dib.end(), static_cast<std::size_t>(bits), 0xAA);
  return dib;
}

TEST(DesignerBitmap, HeadersGiveSizeColoursAndTheStartOfTheBits) {
  // Colours and offset of a refused case are not compared. The table beyond the bytes needs 256 ×
  // 4 = 1024 bytes but has 10 entries; 0x80000000 colours of four bytes would wrap to 0 in 32-bit
  // arithmetic; the five-byte case ends inside the header that its first bytes announce.
  const struct {
    const char* what;
    std::vector<std::uint8_t> dib;
    bool valid;
    std::int32_t colors;
    std::uint64_t bitsOffset;
  } cases[] = {
      {"4 bits, table by bit count", Dib(false, 10, 20, 4, 0, 16), true, 16, 40 + 64},
      {"8 bits, used colours", Dib(false, 10, 20, 8, 3, 3), true, 3, 40 + 12},
      {"24 bits, no table", Dib(false, 10, 20, 24, 0, 0), true, 0, 40},
      {"core header, 1 bit", Dib(true, 10, 20, 1, 0, 2), true, 2, 12 + 6},
      {"table beyond the bytes", Dib(false, 10, 20, 8, 0, 10, 0), false, 256, 40 + 1024},
      {"used colours beyond any table", Dib(false, 10, 20, 8, 0x80000000u, 0), false, 0, 0},
      {"more colours than 4 bits index", Dib(false, 10, 20, 4, 17, 17), false, 0, 0},
      {"unknown header", std::vector<std::uint8_t>(64, 7), false, 0, 0},
      {"too short", std::vector<std::uint8_t>{40, 0, 0, 0, 1}, false, 0, 0},
  };
  for (const auto& c : cases) {
    DibInfo info;
    EXPECT_EQ(ReadDibInfo(c.dib, info), c.valid) << c.what;
    if (!c.valid) continue;
    EXPECT_EQ(info.width, 10) << c.what;
    EXPECT_EQ(info.height, 20) << c.what;
    EXPECT_EQ(info.colors, c.colors) << c.what;
    EXPECT_EQ(info.bitsOffset, c.bitsOffset) << c.what;
  }
}

TEST(DesignerBitmap, InitDIBDataTakesSizeAndPaletteAndCopiesOwnTheirs) {
  ScriptedMessageBoxes boxes;
  CPrintBitmap item;
  EXPECT_FALSE(item.InitDIBData());  // no bitmap
  item.ReplaceHDIB(Dib(false, 300, 200, 4, 0, 16));
  // ReplaceHDIB leaves BitmapSize as it was; InitDIBData reads the header and builds the palette,
  // so it has to follow each replacement.
  ASSERT_TRUE(item.InitDIBData());
  EXPECT_EQ(item.BitmapSize(), (CSize{300, 200}));
  const LogicalPalette* palette = item.GetDocPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->version, 0x300);
  ASSERT_EQ(palette->entries.size(), 16u);
  // Colour 5 lies in the table as 15, 10, 5, 0 and comes out in red, green, blue order.
  EXPECT_EQ(palette->entries[5], (PaletteEntry{5, 10, 15, 0}));

  CPrintBitmap copy(item);
  ASSERT_NE(copy.GetDocPalette(), nullptr);
  EXPECT_NE(copy.GetDocPalette(), palette);
  EXPECT_NE(copy.GetHDIB().data(), item.GetHDIB().data());
  EXPECT_TRUE(std::equal(copy.GetHDIB().begin(), copy.GetHDIB().end(), item.GetHDIB().begin(), item.GetHDIB().end()));

  item.ReplaceHDIB(Dib(true, 7, 9, 24, 0, 0));
  ASSERT_TRUE(item.InitDIBData());
  EXPECT_EQ(item.BitmapSize(), (CSize{7, 9}));
  EXPECT_EQ(item.GetDocPalette(), nullptr);  // no colour table, no palette
  EXPECT_TRUE(boxes.shown().empty());

  // The table is complete here, so the height of -20 is the sole reason for the refusal, which
  // drops the bitmap and tells the user once.
  item.ReplaceHDIB(Dib(false, 10, -20, 8, 0, 256));
  EXPECT_FALSE(item.InitDIBData());
  EXPECT_TRUE(item.GetHDIB().empty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Bitmap zu gross");
  EXPECT_EQ(boxes.shown()[0].style, kMbIconInformation);

  item.ReplaceHDIB(Dib(false, 10, 20, 8, 0, 10, 0));  // damaged: dropped without a box
  EXPECT_FALSE(item.InitDIBData());
  EXPECT_TRUE(item.GetHDIB().empty());
  EXPECT_EQ(boxes.shown().size(), 1u);
  // Both failed calls left the size of the last good bitmap, 7 by 9.
  EXPECT_EQ(item.BitmapSize(), (CSize{7, 9}));
}

// Both bases are needed: the window is registered as a CallMeBack, and the cursor turns arrive
// through WaitCursorWindow.
class CountingMainWindow final : public CallMeBack, public WaitCursorWindow {
 public:
  intptr_t Call(int, void*, void*) override { return 0; }
  void BeginWaitCursor() override { turns.push_back(true); }
  void EndWaitCursor() override { turns.push_back(false); }
  std::vector<bool> turns;  // true: on
};

TEST(DesignerBitmap, LoadingAPictureFileShowsTheMainWindowsWaitCursor) {
  ScriptedMessageBoxes boxes;
  CountingMainWindow main;
  SetQVTMainWnd(&main);
  CPrintBitmap item;
  item.SetFileName("/nicht/da/bild.png");
  // The file does not exist, but the cursor must go off again after the failed load; this gives
  // the first on and off of the turns.
  EXPECT_EQ(item.LoadBitmapFile(), 0);
  {
    // Nested scopes pass each turn on to the window, as on, on, off, off, so a window that wants
    // one steady cursor has to count them itself.
    MainWaitCursor outer;
    MainWaitCursor inner;
  }
  SetQVTMainWnd(nullptr);
  { MainWaitCursor without; }  // no main window: nothing happens
  EXPECT_EQ(main.turns, (std::vector<bool>{true, false, true, true, false, false}));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST(DataItemRefresh, AFieldsNewValueRefreshesTheDataItemShowingIt) {
  DField field(nullptr, "Kunde", nullptr, nullptr, nullptr, 8, 8, 0, 1, 1, nullptr, 0, "kdname");
  field.Alloc();
  CPrintData item;
  item.GetValue().SetLaTy(8, 8);
  item.GetValue().Alloc();
  item.Binding().SetLinkedField(&field);
  field.SetPrintDataExtension(&item);
  // The assignment alone carries the value over, since the field knows its item through
  // SetPrintDataExtension; both buffers were allocated beforehand.
  field = "Meier";
  EXPECT_STREQ(item.GetValue().GetData(), "Meier");
  EXPECT_EQ(item.GetText().substr(0, 5), "Meier");
  // After this the field no longer reaches the item, so Schulz stays out. It also keeps the field
  // from pointing at the item, which is destroyed before it.
  field.ClearPrintDataExtension();
  field = "Schulz";
  EXPECT_STREQ(item.GetValue().GetData(), "Meier");
  item.GetValue().Delete();
  field.Delete();
}

}  // namespace
