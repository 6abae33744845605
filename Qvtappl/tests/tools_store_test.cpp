// Store operators of the tools layer's value types: golden bytes and lines, round trips
// in both modes, and a damaged string refused.
#include <gtest/gtest.h>

#include <string>

#include "Qvtappl/tests/store_helpers.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using appltest::Bytes;

// MakeValues leaves empty unset, so every image also ends with a string of length zero.
struct ToolValues {
  CString label;
  CPoint point;
  CSize size;
  CRect rect;
  RGBCOLOR color = 0;
  CString empty;
};

// The negative coordinates exercise the sign, and ß takes one byte in 1252, so the label's stored
// length is 6.
ToolValues MakeValues() {
  ToolValues v;
  v.label = appltest::Ansi("Straße");
  v.point = {3, -4};
  v.size = {100, 200};
  v.rect = {1, 2, -3, 4};
  v.color = MakeRgb(0x10, 0x20, 0xF0);
  return v;
}

void WriteValues(persistent_store& store, const ToolValues& v) {
  store << v.label << v.point << v.size << v.rect;
  StoreColor(store, v.color);
  store << v.empty;
}

// The images hold no field names or tags, so this order must mirror WriteValues exactly; a swapped
// pair of numbers would load without an error.
ToolValues ReadValues(persistent_store& store) {
  ToolValues v;
  store >> v.label >> v.point >> v.size >> v.rect;
  v.color = LoadColor(store);
  store >> v.empty;
  return v;
}

void ExpectSame(const ToolValues& a, const ToolValues& b) {
  EXPECT_EQ(a.label, b.label);
  EXPECT_EQ(a.point, b.point);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.rect, b.rect);
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.empty, b.empty);
}

// Numbers take four bytes, lowest first, so -4 is FC FF FF FF. A string is its length, its bytes
// and an uncounted closing zero; the empty string is the length alone.
const Bytes kValuesBinary = {
    0x06, 0, 0, 0, 'S', 't', 'r', 'a', 0xDF, 'e', 0,  // label
    0x03, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF,            // point
    0x64, 0, 0, 0, 0xC8, 0, 0, 0,                     // size
    0x01, 0, 0, 0, 0x02, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 0x04, 0, 0, 0,  // rect
    0x10, 0x20, 0xF0, 0x00,                           // colour
    0x00, 0, 0, 0,                                    // empty text
};
// Each number has its own line, and a string is a length line followed by its text and a line end,
// even when empty. The colour is 0xF02010, red in the lowest byte, hence 15736848. The literal is
// split after \xDF because the following e would count as another hex digit.
const std::string kValuesText =
    "6\nStra\xDF" "e\n3\n-4\n100\n200\n1\n2\n-3\n4\n15736848\n0\n\n";

TEST(ToolsStore, GoldenImagesInBothModes) {
  const ToolValues values = MakeValues();
  const auto write = [&](persistent_store& store) { WriteValues(store, values); };
  EXPECT_EQ(appltest::WriteBinary(write), kValuesBinary);
  EXPECT_EQ(appltest::WriteText(write), kValuesText);

  ToolValues loaded;
  const auto read = [&](persistent_store& store) { loaded = ReadValues(store); };
  EXPECT_EQ(appltest::ReadBinary(kValuesBinary, read), 0);
  ExpectSame(loaded, values);
  // Without this reset, values left from the binary read could hide a text read that sets nothing.
  loaded = {};
  EXPECT_EQ(appltest::ReadText(kValuesText, read), 0);
  ExpectSame(loaded, values);
}

// The label contains line ends itself, so a reader that stopped at the first one would cut it; its
// length is 17. The colour lies above the signed 32-bit range and sets the top byte that MakeRgb
// left zero.
TEST(ToolsStore, MultiLineTextAndHighColourRoundTripInTextMode) {
  ToolValues values = MakeValues();
  values.label = "Zeile 1\r\nZeile 2\n";
  values.color = 0xFFFFFFFFu;
  ToolValues loaded;
  appltest::ReadText(appltest::WriteText([&](persistent_store& s) { WriteValues(s, values); }),
                     [&](persistent_store& s) { loaded = ReadValues(s); });
  ExpectSame(loaded, values);
}

TEST(ToolsStore, DamagedStringsAreRefused) {
  CString text;
  const auto read = [&](persistent_store& s) { s >> text; };
  // The length announces 16 bytes but only two follow.
  EXPECT_THROW(appltest::ReadBinary(Bytes{0x10, 0, 0, 0, 'a', 'b'}, read), QVTError);
  // In turn: a length beyond the remaining text, a negative length, another character where the
  // closing line end belongs, and a length that is no number.
  for (const char* damaged : {"9\nabc\n", "-1\n\n", "3\nabcX", "x\nabc\n"}) {
    SCOPED_TRACE(damaged);
    EXPECT_THROW(appltest::ReadText(damaged, read), QVTError);
  }
}

TEST(ToolsGeometry, ScalingCutsTowardZeroAndSaturates) {
  // The products are 1.5 and -1.5; rounding down would give -2 for the second.
  EXPECT_EQ(MulPoint({15, -15}, 0.1), (CPoint{1, -1}));
  EXPECT_EQ(MulRect({1, 2, 3, 4}, 10), (CRect{10, 20, 30, 40}));
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign applies.
  EXPECT_EQ(MulPoint({2000000000, -2000000000}, 10), (CPoint{2147483647, -2147483647 - 1}));
}

}  // namespace
