// The fixed layouts as data; the static_asserts check each layout's character count.
#include "accounting_converter/fixed_layouts.h"

namespace zorb {
namespace {

// Holds the line layouts as constant tables and hands out the one that fits the line, transfer
// kind and release. An entry gives field, width, conversion type and an optional text, and the
// order of the entries is the order of the columns. The selecting functions pair a table with its
// record length. The tables exist for the whole run and are never changed, so a Layout may refer
// to them at any time.
constexpr std::array<LayoutEntry, 24> kHsBooking{{
    {187, 1, 9}, {166, 1, 9}, {112, 2, 9}, {150, 20, 9}, {153, 10, 9}, {125, 3, 9}, {145, 3, 9, "S"}, {140, 0, 9},
    {143, 3, 0}, {142, 3, 0}, {141, 5, 15}, {0, 7, 0}, {105, 6, 11}, {105, 6, 11}, {147, 6, 11}, {146, 6, 11},
    {180, 7, 0}, {100, 7, 0}, {120, 7, 12}, {110, 7, 12}, {102, 7, 0}, {101, 7, 0}, {115, 12, 15}, {900, 1, 9},
}};
// A changed width stops the build here until the number is changed too. HsLayout's literal 138
// does not follow from this count and has to be adjusted by hand.
static_assert(LayoutWidth(kHsBooking) == 137);

// Type 9 puts the entry's text in front of the value and then cuts to the width, so "S" in width 3
// leaves two characters for the value: "12" gives "S12".
constexpr std::array<LayoutEntry, 12> kHsAddress{{
    {187, 1, 9}, {112, 2, 9}, {200, 7, 12}, {205, 30, 9}, {210, 30, 9}, {255, 3, 9}, {220, 22, 9}, {215, 30, 9},
    {265, 15, 9}, {245, 8, 16}, {217, 5, 9}, {230, 3, 9, "S"},
}};
// HsLayout's literal 157 belongs to this count and does not follow it by itself.
static_assert(LayoutWidth(kHsAddress) == 156);

// Has the columns of kHsBooking with 6 characters in front, field 153 widened from 10 to 20, and
// 22 characters behind: 137 + 6 + 10 + 22 = 175. Field 140 has width 0, so type 9 cuts it to
// nothing and it takes up no column.
constexpr std::array<LayoutEntry, 30> kHs3Booking{{
    {0, 1, 9, "3"}, {0, 2, 9}, {0, 1, 9, "B"}, {0, 2, 9, "FI"}, {187, 1, 9}, {166, 1, 9}, {112, 2, 9}, {150, 20, 9},
    {153, 20, 9}, {125, 3, 9}, {145, 3, 9, "S"}, {140, 0, 9}, {143, 3, 0}, {142, 3, 0}, {141, 5, 15}, {0, 7, 0},
    {105, 6, 11}, {105, 6, 11}, {147, 6, 11}, {146, 6, 11}, {180, 7, 0}, {100, 7, 0}, {120, 7, 12}, {110, 7, 12},
    {102, 7, 0}, {101, 7, 0}, {115, 12, 15}, {900, 1, 9}, {0, 7, 0}, {290, 15, 9},
}};
static_assert(LayoutWidth(kHs3Booking) == 175);

// Repeats kHs3Booking with field 116 in place of 115 and 23 more characters at the end, 175 + 23 =
// 198. A change to a shared column has to be made in both tables.
constexpr std::array<LayoutEntry, 32> kHs3Booking38{{
    {0, 1, 9, "3"}, {0, 2, 9}, {0, 1, 9, "B"}, {0, 2, 9, "FI"}, {187, 1, 9}, {166, 1, 9}, {112, 2, 9}, {150, 20, 9},
    {153, 20, 9}, {125, 3, 9}, {145, 3, 9, "S"}, {140, 0, 9}, {143, 3, 0}, {142, 3, 0}, {141, 5, 15}, {0, 7, 0},
    {105, 6, 11}, {105, 6, 11}, {147, 6, 11}, {146, 6, 11}, {180, 7, 0}, {100, 7, 0}, {120, 7, 12}, {110, 7, 12},
    {102, 7, 0}, {101, 7, 0}, {116, 12, 15}, {900, 1, 9}, {0, 7, 0}, {290, 15, 9}, {0, 20, 9}, {191, 3, 9},
}};
static_assert(LayoutWidth(kHs3Booking38) == 198);

// This and the next five tables open with the same 14 characters: "2", two characters, field 187,
// a digit, field 112 and field 200. The digit in column 5 tells the lines apart, here "1", so it
// must stay unique among them.
constexpr std::array<LayoutEntry, 16> kHs3Main{{
    {0, 1, 9, "2"}, {0, 2, 9}, {187, 1, 9}, {0, 1, 9, "1"}, {112, 2, 9}, {200, 7, 12}, {204, 30, 9}, {205, 30, 9},
    {210, 30, 9}, {211, 30, 9}, {215, 30, 9}, {255, 3, 9}, {217, 8, 9}, {220, 30, 9}, {265, 20, 9}, {266, 20, 9},
}};
static_assert(LayoutWidth(kHs3Main) == 245);

// Digit "2". Field 225 is upper-cased by type 16 before it is cut to 15 characters.
constexpr std::array<LayoutEntry, 9> kHs3Address2{{
    {0, 1, 9, "2"}, {0, 2, 9}, {187, 1, 9}, {0, 1, 9, "2"}, {112, 2, 9}, {200, 7, 12}, {205, 30, 9}, {225, 15, 16},
    {0, 30, 9},
}};
static_assert(LayoutWidth(kHs3Address2) == 89);

// Digit "7", with only field 230 after the common start: 14 + 3 = 17.
constexpr std::array<LayoutEntry, 7> kHs3Address3{{
    {0, 1, 9, "2"}, {0, 2, 9}, {187, 1, 9}, {0, 1, 9, "7"}, {112, 2, 9}, {200, 7, 12}, {230, 3, 9, "S"},
}};
static_assert(LayoutWidth(kHs3Address3) == 17);

// Digit "8", with only field 290 after the common start: 14 + 15 = 29.
constexpr std::array<LayoutEntry, 7> kHs3Address4{{
    {0, 1, 9, "2"}, {0, 2, 9}, {187, 1, 9}, {0, 1, 9, "8"}, {112, 2, 9}, {200, 7, 12}, {290, 15, 9},
}};
static_assert(LayoutWidth(kHs3Address4) == 29);

// Digit "3", here for the kGroup295 line.
constexpr std::array<LayoutEntry, 16> kHs3Group295{{
    {0, 1, 9, "2"}, {0, 2, 9}, {187, 1, 9}, {0, 1, 9, "3"}, {112, 2, 9}, {200, 7, 12}, {291, 10, 9}, {951, 30, 9},
    {952, 30, 9}, {953, 30, 9}, {954, 30, 9}, {961, 10, 9}, {962, 10, 9}, {963, 10, 9}, {964, 10, 9}, {235, 1, 9},
}};
static_assert(LayoutWidth(kHs3Group295) == 185);

// Digit "4". Type 11 writes field 285 as six characters, so 15.03.1999 becomes "150399".
constexpr std::array<LayoutEntry, 13> kHs3Group296{{
    {0, 1, 9, "2"}, {0, 2, 9}, {187, 1, 9}, {0, 1, 9, "4"}, {112, 2, 9}, {200, 7, 12}, {305, 8, 9}, {312, 27, 9},
    {310, 11, 9}, {205, 27, 9}, {901, 1, 9}, {294, 1, 9}, {285, 6, 11},
}};
static_assert(LayoutWidth(kHs3Group296) == 95);

// Type 25 spends the first of field 115's 12 characters on the sign, so 12.34 becomes
// "+00000001234" and eleven digits remain.
constexpr std::array<LayoutEntry, 13> kPcreweBooking2{{
    {105, 8, 23}, {175, 3, 9}, {115, 12, 25}, {149, 6, 2}, {120, 5, 0}, {100, 6, 0}, {0, 6, 9}, {125, 3, 9},
    {110, 5, 0}, {150, 45, 9}, {183, 8, 9}, {180, 4, 0}, {290, 15, 9},
}};
static_assert(LayoutWidth(kPcreweBooking2) == 126);

// Keeps the column order of kPcreweBooking2 but adds five field 0 columns, 20 characters in all,
// and widens field 150 from 45 to 60: 126 + 20 + 15 = 161.
constexpr std::array<LayoutEntry, 18> kPcreweBooking{{
    {105, 8, 23}, {175, 3, 9}, {115, 12, 25}, {0, 4, 9}, {149, 6, 2}, {0, 5, 9}, {120, 5, 0}, {0, 2, 9},
    {100, 6, 0}, {0, 6, 9}, {125, 3, 9}, {0, 5, 9}, {110, 5, 0}, {150, 60, 9}, {183, 8, 9}, {180, 4, 0}, {0, 4, 9},
    {290, 15, 9},
}};
static_assert(LayoutWidth(kPcreweBooking) == 161);

// Field 200 is written twice, first as a right-aligned number in width 5 and later as left-aligned
// text in width 10: "42" gives "   42" and then "42" followed by eight blanks.
constexpr std::array<LayoutEntry, 39> kPcreweAddress{{
    {200, 5, 0}, {205, 40, 9}, {0, 25, 9}, {0, 1, 9}, {253, 25, 9}, {215, 25, 9}, {0, 10, 9}, {217, 5, 12},
    {220, 25, 9}, {0, 3, 0}, {0, 2, 0}, {0, 25, 9}, {200, 10, 9}, {254, 10, 0}, {312, 27, 9}, {305, 8, 0},
    {310, 10, 0}, {0, 10, 9}, {0, 10, 9}, {0, 10, 9}, {0, 17, 9}, {0, 15, 9}, {0, 15, 9}, {230, 2, 0}, {0, 1, 0},
    {0, 4, 2}, {0, 3, 1}, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}, {0, 1, 0},
    {0, 2, 0}, {250, 120, 9}, {290, 15, 9}, {0, 1, 9},
}};
static_assert(LayoutWidth(kPcreweAddress) == 495);

// With type 12 the text is a number added to the value, not a prefix: "245" and a value of 0 give
// "0245", and "02" gives "02".
constexpr std::array<LayoutEntry, 29> kSpkC1{{
    {901, 4, 12, "245"}, {155, 1, 9}, {902, 8, 12}, {305, 8, 12}, {310, 10, 12}, {0, 13, 12}, {330, 2, 12},
    {903, 3, 12}, {0, 1, 9}, {0, 11, 12}, {340, 8, 12}, {350, 10, 12}, {115, 11, 12}, {0, 3, 9}, {205, 27, 9},
    {0, 8, 9}, {325, 27, 9}, {920, 3, 9}, {100, 12, 9}, {921, 4, 9}, {105, 8, 9}, {0, 1, 9, "1"}, {0, 2, 9},
    {904, 2, 12, "02"}, {905, 2, 12, "02"}, {911, 27, 9}, {906, 2, 12, "02"}, {912, 27, 9}, {0, 11, 9},
}};
static_assert(LayoutWidth(kSpkC1) == 256);

// The text "A" already fills the one-character column of field 902, so a value of that field is
// cut off.
constexpr std::array<LayoutEntry, 14> kSpkA1{{
    {901, 4, 12, "128"}, {902, 1, 9, "A"}, {335, 2, 9}, {340, 8, 12}, {903, 8, 12}, {345, 27, 9}, {995, 6, 11},
    {0, 4, 9}, {350, 10, 12}, {355, 10, 12}, {0, 15, 9}, {0, 8, 9}, {0, 24, 9}, {0, 1, 9, "1"},
}};
static_assert(LayoutWidth(kSpkA1) == 128);

// Differs from kSpkC1 in that field 115 and the 11-character field 0 column change places, so
// field 115 starts at column 51 instead of 80. The "1" and the two characters after it also become
// one column of three.
constexpr std::array<LayoutEntry, 28> kSpkC{{
    {901, 4, 12, "245"}, {155, 1, 9}, {902, 8, 12}, {305, 8, 12}, {310, 10, 12}, {0, 13, 12}, {330, 2, 12},
    {903, 3, 12}, {0, 1, 9}, {115, 11, 12}, {340, 8, 12}, {350, 10, 12}, {0, 11, 12}, {0, 3, 9}, {205, 27, 9},
    {0, 8, 9}, {325, 27, 9}, {920, 3, 9}, {100, 12, 9}, {921, 4, 9}, {105, 8, 9}, {0, 3, 9}, {904, 2, 12, "02"},
    {905, 2, 12, "02"}, {911, 27, 9}, {906, 2, 12, "02"}, {912, 27, 9}, {0, 11, 9},
}};
static_assert(LayoutWidth(kSpkC) == 256);

// The last column replaces the four at the end of kSpkA1, 15 + 8 + 24 + 1 = 48, so both records
// have the same length.
constexpr std::array<LayoutEntry, 11> kSpkA{{
    {901, 4, 12, "128"}, {902, 1, 9, "A"}, {335, 2, 9}, {340, 8, 12}, {903, 8, 12}, {345, 27, 9}, {995, 6, 11},
    {0, 4, 9}, {350, 10, 12}, {355, 10, 12}, {0, 48, 9},
}};
static_assert(LayoutWidth(kSpkA) == 128);

// Type 26 drops the sign, so 12.34 and -12.34 give the same 18 digits. Field 100 comes twice; in
// width 8 a longer number keeps its low digits.
constexpr std::array<LayoutEntry, 31> kKorvaMain{{
    {0, 4, 12}, {112, 8, 9}, {100, 18, 12}, {105, 8, 13}, {176, 4, 12}, {177, 1, 9}, {110, 5, 12}, {0, 3, 12},
    {178, 12, 9}, {152, 8, 13}, {100, 8, 12}, {179, 1, 9}, {115, 18, 26}, {191, 4, 9}, {116, 18, 26}, {125, 2, 12},
    {130, 18, 26}, {150, 24, 9}, {144, 8, 13}, {146, 8, 13}, {0, 8, 12}, {149, 18, 26}, {0, 18, 12}, {0, 2, 12},
    {0, 1, 12}, {0, 1, 12}, {0, 6, 12}, {0, 10, 9}, {0, 18, 12}, {153, 10, 9}, {0, 4, 12},
}};
static_assert(LayoutWidth(kKorvaMain) == 276);

constexpr std::array<LayoutEntry, 8> kKorvaSecond{{
    {112, 8, 9}, {100, 18, 12}, {0, 1, 9}, {120, 8, 9}, {116, 18, 26}, {180, 6, 12}, {0, 10, 9}, {0, 18, 12},
}};
static_assert(LayoutWidth(kKorvaSecond) == 87);

// Field 901 is used twice with different texts: as a number it gives "0002" for a value of 0, and
// as text the "D" fills its column.
constexpr std::array<LayoutEntry, 39> kKorvaDebtor{{
    {901, 4, 12, "2"}, {241, 4, 12}, {112, 8, 9}, {901, 1, 9, "D"}, {200, 5, 12}, {0, 3, 12}, {245, 24, 9},
    {205, 30, 9}, {210, 30, 9}, {211, 30, 9}, {0, 10, 9}, {0, 6, 12}, {215, 30, 9}, {220, 30, 9}, {0, 3, 9},
    {217, 6, 12}, {265, 15, 9}, {266, 15, 9}, {290, 14, 9}, {400, 4, 12}, {275, 3, 12}, {0, 3, 12}, {253, 3, 12},
    {230, 3, 12}, {254, 18, 26}, {0, 4, 12}, {0, 18, 26}, {0, 8, 12}, {0, 1, 9}, {0, 8, 12}, {0, 3, 9},
    {305, 8, 12}, {310, 12, 12}, {0, 1, 12}, {235, 1, 12}, {0, 1, 12}, {292, 4, 12}, {0, 4, 12}, {0, 4, 12},
}};
static_assert(LayoutWidth(kKorvaDebtor) == 379);

// The first nineteen entries match kKorvaDebtor except for the texts "3" and "C", so a change to
// those columns belongs in both tables. After that the columns differ.
constexpr std::array<LayoutEntry, 36> kKorvaCreditor{{
    {901, 4, 12, "3"}, {241, 4, 12}, {112, 8, 9}, {901, 1, 9, "C"}, {200, 5, 12}, {0, 3, 12}, {245, 24, 9},
    {205, 30, 9}, {210, 30, 9}, {211, 30, 9}, {0, 10, 9}, {0, 6, 12}, {215, 30, 9}, {220, 30, 9}, {0, 3, 9},
    {217, 6, 12}, {265, 15, 9}, {266, 15, 9}, {290, 14, 9}, {291, 15, 9}, {275, 3, 12}, {0, 3, 12}, {253, 3, 12},
    {230, 3, 12}, {0, 8, 12}, {0, 1, 9}, {0, 8, 12}, {0, 3, 9}, {0, 8, 12}, {0, 12, 12}, {0, 1, 12}, {0, 1, 12},
    {0, 4, 12}, {292, 4, 12}, {0, 4, 12}, {0, 4, 12},
}};
static_assert(LayoutWidth(kKorvaCreditor) == 353);
}  // namespace

// Both lengths are one more than the asserted character counts, 137 and 156. Kinds other than 2
// and 4 are not refused but get the booking layout.
Layout HsLayout(int kind) {
  if (kind == 2 || kind == 4) return {kHsAddress, 157};
  return {kHsBooking, 138};
}

// The release matters for the booking line alone, and only the exact value 38 selects the variant;
// 39 gets the ordinary layout.
Layout Hs3Layout(Hs3Line line, int release) {
  switch (line) {
    case Hs3Line::kBooking:
      if (release == 38) return {kHs3Booking38, LayoutWidth(kHs3Booking38)};
      return {kHs3Booking, LayoutWidth(kHs3Booking)};
    case Hs3Line::kMain: return {kHs3Main, LayoutWidth(kHs3Main)};
    case Hs3Line::kAddress2: return {kHs3Address2, LayoutWidth(kHs3Address2)};
    case Hs3Line::kAddress3: return {kHs3Address3, LayoutWidth(kHs3Address3)};
    case Hs3Line::kAddress4: return {kHs3Address4, LayoutWidth(kHs3Address4)};
    case Hs3Line::kGroup295: return {kHs3Group295, LayoutWidth(kHs3Group295)};
    case Hs3Line::kGroup296: return {kHs3Group296, LayoutWidth(kHs3Group296)};
  }
  // Reached only by a value outside the enumeration. Without a default case a compiler can report
  // an enumerator that has no layout.
  return {};
}

// The kind is tested first, so the release has no effect on addresses.
Layout PcreweLayout(int kind, int release) {
  if (kind == 2 || kind == 4) return {kPcreweAddress, LayoutWidth(kPcreweAddress)};
  if (release == 2) return {kPcreweBooking2, LayoutWidth(kPcreweBooking2)};
  return {kPcreweBooking, LayoutWidth(kPcreweBooking)};
}

Layout KorvaLayout(KorvaLine line) {
  switch (line) {
    case KorvaLine::kMain: return {kKorvaMain, LayoutWidth(kKorvaMain)};
    case KorvaLine::kSecond: return {kKorvaSecond, LayoutWidth(kKorvaSecond)};
    case KorvaLine::kDebtor: return {kKorvaDebtor, LayoutWidth(kKorvaDebtor)};
    case KorvaLine::kCreditor: return {kKorvaCreditor, LayoutWidth(kKorvaCreditor)};
  }
  return {};
}

// Tests the release just as SpkTransactionLayout does, so passing both the same release gives
// records A and C of the same variant.
Layout SpkHeaderLayout(int kind, int release) {
  if (kind != 1) return {};
  if (release == 1) return {kSpkA1, LayoutWidth(kSpkA1)};
  return {kSpkA, LayoutWidth(kSpkA)};
}

Layout SpkTransactionLayout(int kind, int release) {
  if (kind != 1) return {};
  if (release == 1) return {kSpkC1, LayoutWidth(kSpkC1)};
  return {kSpkC, LayoutWidth(kSpkC)};
}

}  // namespace zorb
