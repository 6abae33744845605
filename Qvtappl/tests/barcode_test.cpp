// Barcodes against published values: EAN-8 and EAN-13 compared module by module with
// the standard's bit tables, check digits, Code 39 and Code 128 check characters, the
// preparation of digits, the ratio clamping, the symbologies that encode nothing, and a
// bad pattern that draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Qvtappl/print/barcode.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/recording_dc.h"

namespace {

enum TestSymbology : int {
  kEan8 = 0, kEan13 = 1, kInterleaved = 2, kIndustrial = 3, kMatrix = 4, kCode39 = 5,
  kCode39Ascii = 6, kCode128A = 7, kCode128B = 8, kCode128C = 9, kEan128C = 12, kCode93 = 13,
};

CBarcode BarcodeOf(int symbology, const CString& text, bool check = false) {
  CBarcode b;
  b.SetBarcodeTyp(symbology);
  b.SetText(text);
  b.SetCheckSum(check);
  b.SetModul(1);
  return b;
}

// The modules of a pattern as "1" for bar and "0" for space, at module 1 and ratio 2
// (element widths 1 to 4 modules).
std::string PatternModules(const CString& pattern) {
  std::string bits;
  for (char c : pattern) {
    const bool bar = c >= '5';
    const int width = (bar ? c - '5' : c - '0') + 1;
    bits.append(static_cast<std::size_t>(width), bar ? '1' : '0');
  }
  return bits;
}

// The standard's seven-module codes: L, G (even parity) and R.
const char* const kEanLBits[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
std::string ComplementBits(std::string s) {
  for (char& c : s) c = c == '1' ? '0' : '1';
  return s;
}
std::string EanRBits(int d) { return ComplementBits(kEanLBits[d]); }
std::string EanGBits(int d) {
  std::string r = EanRBits(d);
  return std::string(r.rbegin(), r.rend());
}

std::string Ean13Bits(const std::string& digits) {
  const char* const parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                  "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
  std::string bits = "101";
  for (int i = 1; i <= 6; ++i) {
    const int d = digits[i] - '0';
    bits += parity[digits[0] - '0'][i - 1] == 'A' ? kEanLBits[d] : EanGBits(d);
  }
  bits += "01010";
  for (int i = 7; i <= 12; ++i) bits += EanRBits(digits[i] - '0');
  return bits + "101";
}

std::string Ean8Bits(const std::string& digits) {
  std::string bits = "101";
  for (int i = 0; i < 4; ++i) bits += kEanLBits[digits[i] - '0'];
  bits += "01010";
  for (int i = 4; i < 8; ++i) bits += EanRBits(digits[i] - '0');
  return bits + "101";
}

TEST(Barcode, EanAgainstPublishedNumbersAndTheStandardsBits) {
  CBarcode ean13 = BarcodeOf(kEan13, "400638133393", true);
  const CString pattern13 = ean13.Pattern();
  EXPECT_EQ(ean13.GetDisplayText(), "4006381333931");
  EXPECT_EQ(pattern13.substr(0, 3), "505");
  EXPECT_EQ(pattern13.substr(pattern13.size() - 3), "505");
  EXPECT_EQ(PatternModules(pattern13), Ean13Bits("4006381333931"));
  EXPECT_EQ(ean13.Width(), 95);

  CBarcode ean8 = BarcodeOf(kEan8, "9638507", true);
  EXPECT_EQ(PatternModules(ean8.Pattern()), Ean8Bits("96385074"));
  EXPECT_EQ(ean8.GetDisplayText(), "96385074");
  EXPECT_EQ(ean8.Width(), 67);

  struct Case {
    int symbology;
    const char* text;
    bool check;
    const char* display;
  };
  const Case cases[] = {
      {kEan8, "123", false, "00000123"},
      {kEan8, "123456789", true, "34567890"},  // the rightmost seven and their check digit
      {kEan13, "1", false, "0000000000001"},
      {kEan13, "12345678901234", false, "12345678901234"},  // longer texts stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CBarcode b = BarcodeOf(c.symbology, c.text, c.check);
    const CString pattern = b.Pattern();
    EXPECT_EQ(b.GetDisplayText(), c.display);
    const std::string shown = b.GetDisplayText();
    EXPECT_EQ(PatternModules(pattern), c.symbology == kEan8 ? Ean8Bits(shown) : Ean13Bits(shown));
  }
}

// With the check digit on and checksum type 0 the text lacked the check digit's place,
// and the pattern read one digit past its end: the text is padded to the full length.
TEST(Barcode, EanWithCheckDigitOnAndNoChecksumTypeIsPaddedToTheFullLength) {
  CBarcode ean8 = BarcodeOf(kEan8, "9638507", true);
  ean8.SetCheckSumType(kChecksumNone);
  EXPECT_EQ(PatternModules(ean8.Pattern()), Ean8Bits("09638507"));
  EXPECT_EQ(ean8.GetDisplayText(), "09638507");
  CBarcode ean13 = BarcodeOf(kEan13, "400638133393", true);
  ean13.SetCheckSumType(kChecksumNone);
  EXPECT_EQ(PatternModules(ean13.Pattern()), Ean13Bits("0400638133393"));
}

TEST(Barcode, DigitsAreTrimmedAndNonDigitsBecomeZero) {
  CBarcode b = BarcodeOf(kIndustrial, " 12a4 ");
  const CString pattern = b.Pattern();
  EXPECT_EQ(b.GetText(), "1204");  // the data text keeps the change
  EXPECT_EQ(b.GetDisplayText(), "1204");
  // Start, four digits of five bars with their gaps, stop.
  // 1 is wide-narrow-narrow-narrow-wide, 2 narrow-wide-narrow-narrow-wide, 0
  // narrow-narrow-wide-wide-narrow, 4 narrow-narrow-wide-narrow-wide.
  EXPECT_EQ(pattern, "606050" "6050505060" "5060505060" "5050606050" "5050605060" "605060");

  CBarcode interleaved = BarcodeOf(kInterleaved, "12345");
  const CString p = interleaved.Pattern();
  EXPECT_EQ(interleaved.GetDisplayText(), "1234");  // the odd last digit is not encoded
  // Digit 1 (wide first and last) as bars, 2 (wide second and last) as spaces.
  EXPECT_EQ(p.substr(0, 14), "5050" "6051505061");
  EXPECT_EQ(p.size(), 4u + 2 * 10 + 3);
  EXPECT_EQ(p.substr(p.size() - 3), "605");
  EXPECT_EQ(Modulo10CheckDigit("9638507"), '4');
  EXPECT_EQ(Modulo10CheckDigit("400638133393"), '1');
  EXPECT_EQ(Modulo10CheckDigit(""), '0');
}

TEST(Barcode, Code39WithItsCheckCharacterAndFullAscii) {
  const CString star = "515060605";
  CBarcode a = BarcodeOf(kCode39, "A");
  EXPECT_EQ(a.Pattern(), star + "0" + "605051506" + "0" + star);
  EXPECT_EQ(a.GetDisplayText(), "*A*");

  // C 12 + O 24 + D 13 + E 14 + 3 + 9 = 75, and 75 modulo 43 is 32: "W".
  CBarcode plain = BarcodeOf(kCode39, "CODE39");
  CBarcode checked = BarcodeOf(kCode39, "CODE39", true);
  CString withW = plain.Pattern();
  withW.insert(withW.size() - star.size(), "616050505" "0");
  EXPECT_EQ(checked.Pattern(), withW);

  CBarcode lower = BarcodeOf(kCode39, "a-b");  // letters the table lacks are skipped
  EXPECT_EQ(lower.Pattern(), BarcodeOf(kCode39, "-").Pattern());

  CBarcode ascii = BarcodeOf(kCode39Ascii, "a!");
  const CString asciiPattern = ascii.Pattern();
  EXPECT_EQ(ascii.GetDisplayText(), "*+A/A*");
  EXPECT_EQ(asciiPattern, BarcodeOf(kCode39, "+A/A").Pattern());
  EXPECT_EQ(ascii.GetText(), "a!");
}

TEST(Barcode, Code128ChecksumsStartsAndFnc1) {
  const CString stop = "6270506";
  // P 48, J 42, J 42, 1 17, 2 18, 3 19, C 35 after start B (104): 879 modulo 103 = 55.
  CBarcode b = BarcodeOf(kCode128B, "PJJ123C");
  const CString pattern = b.Pattern();
  EXPECT_EQ(pattern.substr(0, 6), "605153");  // start B, 211214
  EXPECT_EQ(pattern.substr(pattern.size() - 13), "705260" + stop);  // 55 is 311321
  EXPECT_EQ(b.Width(), 112);  // nine symbols of 11 modules and the stop of 13
  EXPECT_EQ(b.GetDisplayText(), "PJJ123C");

  // Set C pads to an even length: 01 23 45, 105 + 1 + 46 + 135 = 287, modulo 103 = 81.
  CBarcode c = BarcodeOf(kCode128C, "12345");
  const CString cp = c.Pattern();
  EXPECT_EQ(cp.substr(0, 6), "605171");
  EXPECT_EQ(cp.substr(cp.size() - 13), "515081" + stop);  // 81 is 121142

  // Set A has no small letters: they are encoded as blanks.
  EXPECT_EQ(BarcodeOf(kCode128A, "a").Pattern(), BarcodeOf(kCode128A, " ").Pattern());

  // GS1-128: FNC1 after the start, the check digit on the encoded copy only.
  CBarcode gs1 = BarcodeOf(kEan128C, "1234567", true);
  const CString gp = gs1.Pattern();
  EXPECT_EQ(gp.substr(0, 12), "605171" "805070");
  EXPECT_EQ(gs1.GetDisplayText(), "12345670");
  gs1.Pattern();
  EXPECT_EQ(gs1.GetDisplayText(), "12345670");  // not a second check digit
  EXPECT_EQ(gs1.GetText(), "1234567");
}

// The element tables as the standards shape them: every Code 39 character has nine
// elements, three of them wide, and a pattern of its own; every Code 128 symbol is 11
// modules wide.
TEST(Barcode, ElementTablesAreWellFormed) {
  const std::string code39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
  std::set<CString> seen;
  for (char c : code39) {
    SCOPED_TRACE(c);
    const CString pattern = BarcodeOf(kCode39, std::string(1, c)).Pattern();
    ASSERT_EQ(pattern.size(), 29u);
    const CString element = pattern.substr(10, 9);
    EXPECT_EQ(std::count_if(element.begin(), element.end(), [](char e) { return e == '6' || e == '1'; }), 3);
    EXPECT_TRUE(seen.insert(element).second);
  }
  for (int c = 32; c < 128; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(BarcodeOf(kCode128B, std::string(1, static_cast<char>(c))).Width(), 3 * 11 + 13);  // start, character, check, stop
  }
}

TEST(Barcode, RatioClampingAndElementWidths) {
  struct Case {
    int symbology;
    double ratio;
    double used;
  };
  const Case cases[] = {
      {kCode39, 5.0, 3.0},  {kCode128B, 5.0, 5.0}, {kMatrix, 1.0, 2.25},
      {kEan13, 1.0, 2.0},   {kCode93, 0.5, 0.5},   {22, 9.0, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbology);
    CBarcode b = BarcodeOf(c.symbology, "1");
    b.SetModul(10);
    b.SetRatio(c.ratio);
    b.Pattern();
    EXPECT_DOUBLE_EQ(b.GetRatio(), c.used);
  }
  CBarcode b = BarcodeOf(kCode39, "1");
  b.SetModul(10);
  b.SetRatio(2.25);
  b.Pattern();
  EXPECT_EQ(b.ElementWidth(0), 10);
  EXPECT_EQ(b.ElementWidth(1), 23);  // 22.5 rounded away from zero
  EXPECT_EQ(b.ElementWidth(2), 34);
  EXPECT_EQ(b.ElementWidth(3), 46);

  // The module accepts 1 to 49 only.
  for (std::int32_t bad : {0, -3, 50}) {
    b.SetModul(bad);
    EXPECT_EQ(b.GetModul(), 10);
  }
  EXPECT_EQ(RoundHalfAway(-2.5), -3);
  EXPECT_EQ(RoundHalfAway(1e12), INT32_MAX);
}

TEST(Barcode, SymbologiesWithoutEncoderDrawNothing) {
  EXPECT_EQ(CBarcode::GetBarTypeCount(), 13);
  EXPECT_EQ(CBarcode::GetBarTypeString(4), "2_5_matrix");
  EXPECT_EQ(CBarcode::GetBarTypeString(22), "UPC Supp5");
  EXPECT_EQ(CBarcode::GetBarTypeString(23), "");
  for (int symbology : {int{kMatrix}, int{kCode93}, 99, -1}) {
    SCOPED_TRACE(symbology);
    CBarcode b = BarcodeOf(symbology, "123");
    EXPECT_EQ(b.Width(), 0);
    qvtdraw::RecordingDc dc;
    b.Draw(dc);
    EXPECT_TRUE(dc.Lines().empty());
  }
}

TEST(Barcode, DrawingRotatesEachElementAboutTheOrigin) {
  CBarcode b = BarcodeOf(kEan8, "96385074");
  b.SetModul(2);
  b.SetBarcodeHeight(100);
  b.SetSpaceColor(0x00FF00);
  qvtdraw::RecordingDc dc;
  b.Draw(dc);
  ASSERT_EQ(dc.Lines().size(), 43u);  // one polygon per element
  EXPECT_EQ(dc.Lines()[0], "poly 10,-10 11,-10 11,-110 10,-110 pen #000000 w0 brush #000000");
  EXPECT_EQ(dc.Lines()[1], "poly 12,-10 13,-10 13,-110 12,-110 pen #00ff00 w0 brush #00ff00");

  b.SetAngle(90);
  b.SetOrigin(0, 0);
  dc.Clear();
  b.Draw(dc);
  EXPECT_EQ(dc.Lines()[0], "poly 0,0 0,-1 -100,-1 -100,0 pen #000000 w0 brush #000000");
}

// A pattern character outside the alphabet cannot come from the tables; if one does,
// the error is raised before the first polygon.
TEST(Barcode, AnUnknownPatternCharacterRaisesAnErrorAndDrawsNothing) {
  CBarcode b = BarcodeOf(kEan8, "1");
  b.Pattern();
  qvtdraw::RecordingDc dc;
  try {
    b.DrawPattern(dc, "5055X5");
    FAIL() << "no error";
  } catch (const QVTError& e) {
    EXPECT_STREQ(e.ErrorText().GetData(), "internal error in CBarcode");
  }
  EXPECT_TRUE(dc.Lines().empty());
  EXPECT_THROW(b.PatternWidth("4"), QVTError);
  EXPECT_EQ(b.PatternWidth("5A0D"), 1 + 1 + 1 + 4);
}

}  // namespace
