// The stored form of barcodes: golden lines and bytes, the closing "End CPrintItem", a
// round trip in both modes, and damaged values (a module outside 1-49, an unknown
// symbology) that load without harm.
#include <gtest/gtest.h>

#include <string>

#include "Qvtappl/print/barcode.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using appltest::Bytes;

CBarcode StoredBarcode() {
  CBarcode b;
  b.SetBarcodeTyp(5);
  b.SetAngle(90);
  b.SetCheckSum(true);
  b.SetBarcodeHeight(300);
  b.SetModul(12);
  b.SetRatio(2.5);
  b.SetText("AB");
  b.SetShowText(1);
  return b;
}

const char kStoredText[] =
    "CBarcode\n5\n90.000000\nY\n1\n16777215\n0\n300\n12\n2.500000\n2\nAB\n1\n0\n0\n0\n\n0\n\n"
    "End CPrintItem\n";

const Bytes kStoredBinary = {
    5, 0, 0, 0,                          // symbology
    0, 0, 0, 0, 0, 0x80, 0x56, 0x40,     // angle 90.0
    1,                                   // check digit
    1, 0, 0, 0,                          // checksum type
    0xFF, 0xFF, 0xFF, 0,                 // space colour
    0, 0, 0, 0,                          // bar colour
    0x2C, 0x01, 0, 0,                    // height 300
    12, 0, 0, 0,                         // module
    0, 0, 0, 0, 0, 0, 0x04, 0x40,        // ratio 2.5
    2, 0, 0, 0, 'A', 'B', 0,             // data text
    1, 0, 0, 0,                          // show text
    0, 0, 0, 0, 0, 0, 0, 0,              // reserved integers
    0, 0, 0, 0, 0, 0, 0, 0,              // reserved strings
};

void ExpectStoredValues(const CBarcode& b) {
  EXPECT_EQ(b.GetBarcodeTyp(), 5);
  EXPECT_DOUBLE_EQ(b.GetAngle(), 90.0);
  EXPECT_TRUE(b.GetCheckSum());
  EXPECT_EQ(b.GetCheckSumType(), kChecksumModulo10);
  EXPECT_EQ(b.GetSpaceColor(), 0xFFFFFFu);
  EXPECT_EQ(b.GetBarColor(), 0u);
  EXPECT_EQ(b.GetBarcodeHeight(), 300);
  EXPECT_EQ(b.GetModul(), 12);
  EXPECT_DOUBLE_EQ(b.GetRatio(), 2.5);
  EXPECT_EQ(b.GetText(), "AB");
  EXPECT_EQ(b.GetShowText(), 1);
}

TEST(BarcodeStore, GoldenFormsInBothModes) {
  CBarcode b = StoredBarcode();
  EXPECT_EQ(appltest::WriteText([&](persistent_store& s) { b.serialize(s, persistent::storing); }),
            kStoredText);
  EXPECT_EQ(appltest::WriteBinary([&](persistent_store& s) { b.serialize(s, persistent::storing); }),
            kStoredBinary);
  CBarcode fromText;
  EXPECT_EQ(appltest::ReadText(kStoredText,
                               [&](persistent_store& s) { fromText.serialize(s, persistent::loading); }),
            0);
  ExpectStoredValues(fromText);
  CBarcode fromBinary;
  EXPECT_EQ(appltest::ReadBinary(kStoredBinary,
                                 [&](persistent_store& s) { fromBinary.serialize(s, persistent::loading); }),
            0);
  ExpectStoredValues(fromBinary);
}

TEST(BarcodeStore, DamagedValuesLoadWithoutHarm) {
  // Module 0 is ignored as SetModul ignores it; symbology 77 has no table row; a check
  // digit line other than "Y" reads as no.
  std::string text = kStoredText;
  text.replace(text.find("5\n90"), 1, "77");
  text.replace(text.find("\nY\n"), 3, "\nX\n");
  text.replace(text.find("\n12\n"), 4, "\n0\n");
  CBarcode b;
  appltest::ReadText(text, [&](persistent_store& s) { b.serialize(s, persistent::loading); });
  EXPECT_EQ(b.GetModul(), 10);
  EXPECT_FALSE(b.GetCheckSum());
  EXPECT_EQ(b.SymbologyName(), "");
  EXPECT_EQ(b.Width(), 0);

  // A ratio that is no number still gives element widths.
  Bytes nan = kStoredBinary;
  nan[0] = 8;  // Code128B: no clamping
  for (int i = 33; i < 41; ++i) nan[static_cast<std::size_t>(i)] = 0xFF;
  CBarcode c;
  appltest::ReadBinary(nan, [&](persistent_store& s) { c.serialize(s, persistent::loading); });
  EXPECT_GT(c.Width(), 0);
  EXPECT_EQ(c.ElementWidth(1), 0);

  Bytes cut(kStoredBinary.begin(), kStoredBinary.begin() + 40);
  CBarcode d;
  EXPECT_THROW(appltest::ReadBinary(cut, [&](persistent_store& s) { d.serialize(s, persistent::loading); }),
               QVTError);
}

}  // namespace
