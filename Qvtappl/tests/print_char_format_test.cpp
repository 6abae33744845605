// Character formats: merging by mask, equality and order without the character set, the
// stored form in both modes (golden bytes and lines), the 31-character face limit of
// loading, and the font heights of the mapping modes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Qvtappl/print/char_format.h"
#include "Qvtappl/print/char_format_font.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using appltest::Bytes;

// The mask names size and bold alone, although colour, pitch and face are filled in too; the merge
// test widens it, and the comparison tests show that unmasked attributes count as well.
CCharFormat BoldArial() {
  CCharFormat f;
  f.dwMask = CFM_SIZE | CFM_BOLD;
  f.dwEffects = CFE_BOLD;
  f.yHeight = 240;
  f.crTextColor = 0x0000FF;
  f.bPitchAndFamily = 0x22;
  f.SetFaceName("Arial");
  return f;
}

TEST(CharFormat, AssignmentMergesOnlyTheAttributesOfTheSourceMask) {
  CCharFormat target = BoldArial();
  target.dwMask |= CFM_FACE | CFM_COLOR;
  CCharFormat source;
  source.dwMask = CFM_SIZE;
  source.yHeight = 400;
  source.dwEffects = CFE_ITALIC;  // not in the mask: not taken
  source.SetFaceName("Courier");
  source.crTextColor = 0x123456;
  // The assignment operator merges instead of copying: with CFM_SIZE as the source's whole mask
  // the height goes from 240 to 400, while face, colour, effects and the target's other mask bits
  // stay.
  target = source;
  EXPECT_EQ(target.yHeight, 400);
  EXPECT_EQ(target.dwMask, CFM_SIZE | CFM_BOLD | CFM_FACE | CFM_COLOR);
  EXPECT_EQ(target.dwEffects, CFE_BOLD);
  EXPECT_STREQ(target.szFaceName, "Arial");
  EXPECT_EQ(target.crTextColor, 0x0000FFu);

  // Each bit brings its own attribute: bold clears, colour brings the auto-colour bit,
  // the character set brings pitch and family.
  CCharFormat other;
  other.dwMask = CFM_BOLD | CFM_COLOR | CFM_CHARSET | CFM_FACE;
  other.dwEffects = CFE_AUTOCOLOR;
  other.crTextColor = 0x00FF00;
  other.bCharSet = 2;
  other.bPitchAndFamily = 0x31;
  other.SetFaceName("Courier");
  // CFM_BOLD is in the mask but CFE_BOLD is not in the effects, so the merge switches bold off;
  // CFM_SIZE is missing, so the 400 of the first merge survives.
  target = other;
  EXPECT_EQ(target.dwEffects, CFE_AUTOCOLOR);
  EXPECT_EQ(target.crTextColor, 0x00FF00u);
  EXPECT_EQ(target.bCharSet, 2);
  EXPECT_EQ(target.bPitchAndFamily, 0x31);
  EXPECT_STREQ(target.szFaceName, "Courier");
  EXPECT_EQ(target.yHeight, 400);
}

TEST(CharFormat, TheCharacterSetDoesNotCountForEqualityOrOrder) {
  CCharFormat a = BoldArial();
  CCharFormat b = BoldArial();
  b.bCharSet = 238;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.Cmp(b), 0);

  // Each change raises a single attribute of the same starting format, so the changed copy must
  // come out unequal and greater, and the swapped comparison must give the opposite sign.
  struct Case {
    const char* what;
    void (*change)(CCharFormat&);
  };
  const Case cases[] = {
      {"mask", [](CCharFormat& f) { f.dwMask |= CFM_ITALIC; }},
      {"effects", [](CCharFormat& f) { f.dwEffects |= CFE_ITALIC; }},
      {"height", [](CCharFormat& f) { f.yHeight += 1; }},
      {"offset", [](CCharFormat& f) { f.yOffset += 1; }},
      {"colour", [](CCharFormat& f) { f.crTextColor += 1; }},
      {"pitch", [](CCharFormat& f) { f.bPitchAndFamily += 1; }},
      {"face", [](CCharFormat& f) { f.SetFaceName("Arialb"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCharFormat bigger = BoldArial();
    c.change(bigger);
    EXPECT_FALSE(a == bigger);
    EXPECT_LT(a.Cmp(bigger), 0);
    EXPECT_GT(bigger.Cmp(a), 0);
  }
  // The top mask bit orders as a large number, not as a negative difference.
  CCharFormat small;
  small.dwMask = CFM_BOLD;
  CCharFormat large;
  large.dwMask = CFM_SIZE;
  // CFM_SIZE is the top bit: as a signed 32-bit number it would be -2147483648 and sort below the
  // 1 of CFM_BOLD, so the masks have to be compared unsigned.
  EXPECT_LT(small.Cmp(large), 0);
}

// Numbers are little-endian, so 01 00 00 80 is 0x80000001, size and bold together. The face is a
// four-byte length of 5, its characters and a zero that the length does not count, 32 bytes in
// all.
const Bytes kBoldArialBinary = {
    0x01, 0, 0, 0x80,  // mask
    0x01, 0, 0, 0,     // effects
    0xF0, 0, 0, 0,     // height 240
    0, 0, 0, 0,        // offset
    0xFF, 0, 0, 0,     // colour
    0,                 // character set
    0x22,              // pitch and family
    5, 0, 0, 0, 'A', 'r', 'i', 'a', 'l', 0,
};
// The same fields in the same order as decimal lines between the class name and its end line:
// 2147483649 is 0x80000001, and 34 is the pitch byte 0x22.
const char kBoldArialText[] =
    "CCharFormat\n2147483649\n1\n240\n0\n255\n0\n34\n5\nArial\nEnd CCharFormat\n";

TEST(CharFormat, StoredFormInBothModes) {
  CCharFormat f = BoldArial();
  EXPECT_EQ(appltest::WriteBinary([&](persistent_store& s) { f.serialize(s, persistent::storing); }),
            kBoldArialBinary);
  EXPECT_EQ(appltest::WriteText([&](persistent_store& s) { f.serialize(s, persistent::storing); }),
            kBoldArialText);

  CCharFormat fromBinary;
  EXPECT_EQ(appltest::ReadBinary(kBoldArialBinary,
                                 [&](persistent_store& s) { fromBinary.serialize(s, persistent::loading); }),
            0);
  CCharFormat fromText;
  EXPECT_EQ(appltest::ReadText(kBoldArialText,
                               [&](persistent_store& s) { fromText.serialize(s, persistent::loading); }),
            0);
  for (const CCharFormat* loaded : {&fromBinary, &fromText}) {
    // Cmp ignores the character set and the stored form has no cbSize, so both are checked on
    // their own after loading.
    EXPECT_EQ(loaded->Cmp(f), 0);
    EXPECT_EQ(loaded->bCharSet, 0);
    EXPECT_EQ(loaded->cbSize, kCharFormatSize);
  }
}

TEST(CharFormat, LoadingKeepsAtMost31FaceCharactersAndRefusesCutData) {
  const std::string longFace(200, 'x');
  // The length line says 200 and that many characters follow; szFaceName gets 31 of them plus the
  // terminating zero, so a long stored name is cut, not refused.
  std::string text = "CCharFormat\n0\n0\n0\n0\n0\n0\n0\n200\n" + longFace + "\nEnd CCharFormat\n";
  CCharFormat f;
  appltest::ReadText(text, [&](persistent_store& s) { f.serialize(s, persistent::loading); });
  EXPECT_EQ(std::string(f.szFaceName), std::string(31, 'x'));

  // 21 bytes hold five four-byte values and the character set; the data ends where pitch and
  // family should come, and loading throws.
  Bytes cut(kBoldArialBinary.begin(), kBoldArialBinary.begin() + 21);
  CCharFormat g;
  EXPECT_THROW(appltest::ReadBinary(cut, [&](persistent_store& s) { g.serialize(s, persistent::loading); }),
               QVTError);
}

TEST(CharFormatFont, HeightsEffectsAndFaceByMappingMode) {
  struct Case {
    int mode;
    int pixelsPerInch;
    std::int32_t twips;
    std::int32_t height;  // of the logical font
  };
  // 240 twips are a sixth of an inch, so modes 5 and 8 count 1000 units to the inch, mode 4 counts
  // 100, and mode 1 uses pixelsPerInch: 120 / 6 = 20. The result is negative, which in a logical
  // font asks for character height rather than cell height.
  const Case cases[] = {
      {5, 96, 240, -167},  // 240 × 1000 / 1440 = 166.7
      {8, 96, 240, -167},
      {4, 96, 240, -17},   // 16.7
      {1, 96, 240, -16},   // 16 pixels at 96 per inch
      {1, 120, 240, -20},
      {2, 96, 240, -240},  // other modes keep the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CCharFormat f = BoldArial();
    f.yHeight = c.twips;
    LogicalFont font;
    CharFormatToLogFont(font, f, c.mode, 0, c.pixelsPerInch);
    EXPECT_EQ(font.lfHeight, c.height);
    EXPECT_EQ(font.lfWeight, kFontWeightBold);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfPitchAndFamily, 0x22);
  }
  // An effect counts only with its mask bit.
  CCharFormat italicWithoutMask;
  italicWithoutMask.dwEffects = CFE_ITALIC | CFE_BOLD;
  LogicalFont plain;
  CharFormatToLogFont(plain, italicWithoutMask, 5, 0, 96);
  EXPECT_EQ(plain.lfWeight, kFontWeightNormal);
  EXPECT_EQ(plain.lfItalic, 0);
}

TEST(CharFormatFont, TheReverseConversionAndTheDrawingFont) {
  LogicalFont font;
  font.lfHeight = -167;
  font.lfWeight = 600;
  font.lfUnderline = 1;
  font.lfCharSet = 238;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Courier New");
  CCharFormat f;
  f.dwMask = CFM_SIZE;
  // A weight of 600 already counts as bold. Effects, character set and face are filled in, yet the
  // mask keeps CFM_SIZE alone: a caller that wants to merge the result must add the other bits
  // itself.
  LogFontToCharFormat(font, f, 5, 0, 96);
  EXPECT_EQ(f.yHeight, 240);  // 167 × 1440 / 1000 = 240.48
  EXPECT_EQ(f.dwEffects, CFE_BOLD | CFE_UNDERLINE);
  EXPECT_EQ(f.dwMask, CFM_SIZE);
  EXPECT_EQ(f.bCharSet, 238);
  EXPECT_STREQ(f.szFaceName, "Courier New");

  const qvtdraw::FontSpec spec = FontSpecOf(font);
  EXPECT_EQ(spec.face, "Courier New");
  EXPECT_EQ(spec.height, -167);
  EXPECT_EQ(spec.weight, 600);
  EXPECT_TRUE(spec.underline);
}

}  // namespace
