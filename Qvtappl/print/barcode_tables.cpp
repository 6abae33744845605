// The barcode tables. The EAN and Code 128 tables are written here in the standards'
// module widths and turned into the pattern alphabet once, on first use: EAN digits
// from the L widths (space first; R is the same widths bar first, G the L widths
// reversed), Code 128 by adding 4 to the bar digits and taking 1 from the space digits.
#include "Qvtappl/print/barcode_tables_internal.h"

#include <array>
#include <string>

namespace qvtprint {

namespace {

// Supplies the symbology list and the element patterns the encoders join together. EAN, Code 39
// and Code 128 patterns are translated once into strings kept for the program's run, and the
// lookup functions hand out views into them. The 2 of 5 rows are given out raw and translated by
// their encoders. The position in this list is the symbology number CBarcode stores and tests (4,
// and 7 to 17, for the ratio limits), so entries must not be reordered.
constexpr Symbology kSymbologies[kSymbologyCount] = {
    {"EAN8", true, BarcodeEncoder::kEan8},
    {"EAN13", true, BarcodeEncoder::kEan13},
    {"2_5_interleaved", true, BarcodeEncoder::kInterleaved2of5},
    {"2_5_industrial", true, BarcodeEncoder::kIndustrial2of5},
    {"2_5_matrix", true, BarcodeEncoder::kNone},
    {"Code39", false, BarcodeEncoder::kCode39},
    {"Code39 Extended", false, BarcodeEncoder::kCode39FullAscii},
    {"Code128A", false, BarcodeEncoder::kCode128A},
    {"Code128B", false, BarcodeEncoder::kCode128B},
    {"Code128C", true, BarcodeEncoder::kCode128C},
    {"EAN128A", false, BarcodeEncoder::kGs1128A},
    {"EAN128B", false, BarcodeEncoder::kGs1128B},
    {"EAN128C", true, BarcodeEncoder::kGs1128C},
    {"Code93", false, BarcodeEncoder::kNone},
    {"Code93 Extended", false, BarcodeEncoder::kNone},
    {"MSI", true, BarcodeEncoder::kNone},
    {"PostNet", true, BarcodeEncoder::kNone},
    {"Codabar", false, BarcodeEncoder::kNone},
    {"UPC A", true, BarcodeEncoder::kNone},
    {"UPC E0", true, BarcodeEncoder::kNone},
    {"UPC E1", true, BarcodeEncoder::kNone},
    {"UPC Supp2", true, BarcodeEncoder::kNone},
    {"UPC Supp5", true, BarcodeEncoder::kNone},
};

// L codes as module widths: space, bar, space, bar.
constexpr const char* kEanLWidths[10] = {"3211", "2221", "2122", "1411", "1132",
                                         "1231", "1114", "1312", "1213", "3112"};

// The row is the first digit of an EAN-13; A means an L code and B a G code for each of the six
// left digits.
constexpr const char* kEanParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                        "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Five elements per digit, two of them wide, marked 1.
constexpr const char* kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                        "10100", "01100", "00011", "10010", "01010"};

// Code 39: character and its nine elements (bar first), "1" wide; the row is the value.
struct Code39Row39 {
  char c;
  const char* wide;
};
// The star comes last, at row 43; Code39PatternOf looks it up for start and stop.
constexpr Code39Row39 kCode39[44] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
};

// Full ASCII: the Code 39 characters of each code 0-127.
constexpr const char* kCode39FullAscii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M",
    "$N", "$O", "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A",
    "%B", "%C", "%D", "%E", " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I",
    "/J", "/K", "/L", "-",  ".",  "/O", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",
    "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J", "%V", "A",  "B",  "C",  "D",  "E",
    "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",
    "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O", "%W", "+A",
    "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R",
    "%S", "%T",
};

// Code 128 symbol values 0-105 in the standard's module widths, bar first.
constexpr const char* kCode128Widths[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",
    "132212", "221213", "221312", "231212", "112232", "122132", "122231", "113222",
    "123122", "123221", "223211", "221132", "221231", "213212", "223112", "312131",
    "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321",
    "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121",
    "313121", "211331", "231131", "213113", "213311", "213131", "311123", "311321",
    "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224",
    "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",
    "114311", "411113", "411311", "113141", "114131", "311141", "411131", "211412",
    "211214", "211232",
};
// Seven elements against six in a symbol, so that the code ends on a bar: 6270506 in the alphabet.
constexpr const char* kCode128StopWidths = "2331112";

// Module widths to the alphabet: odd positions are bars (+4), even ones spaces (-1).
std::string Code128ToAlphabet(const char* widths) {
  std::string out = widths;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Widths are digit characters, so 1 to 4 become 5 to 8 for bars and 0 to 3 for spaces. Value
    // 0, 212222, becomes 606161.
    out[i] = static_cast<char>(out[i] + (i % 2 == 0 ? 4 : -1));
  }
  return out;
}

// Module widths to the alphabet, starting with a space or a bar.
std::string EanToAlphabet(std::string_view widths, bool barFirst) {
  std::string out;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const bool bar = (i % 2 == 0) == barFirst;
    // Width 1 is the first character of its kind, 5 or 0. Digit 0, widths 3211, gives 2605 space
    // first and 7150 bar first.
    out += static_cast<char>((bar ? '5' : '0') + (widths[i] - '1'));
  }
  return out;
}

struct EanTables {
  std::array<std::string, 10> l, r, g;
};

// The local static is filled on the first call, once even if several threads arrive together, and
// later calls only read it.
const EanTables& Ean() {
  static const EanTables tables = [] {
    EanTables t;
    for (int d = 0; d < 10; ++d) {
      const std::string_view widths = kEanLWidths[d];
      t.l[d] = EanToAlphabet(widths, false);
      t.r[d] = EanToAlphabet(widths, true);
      // Reversed 3211 is 1123, which gives 0517 for digit 0. The temporary string lasts until the
      // call returns, and the result is a string of its own.
      t.g[d] = EanToAlphabet(std::string(widths.rbegin(), widths.rend()), false);
    }
    return t;
  }();
  return tables;
}

struct Code39Patterns {
  std::array<std::string, 44> rows;
};

const Code39Patterns& Code39() {
  static const Code39Patterns patterns = [] {
    Code39Patterns p;
    for (int row = 0; row < 44; ++row) {
      std::string out;
      const std::string_view wide = kCode39[row].wide;
      for (std::size_t i = 0; i < wide.size(); ++i) {
        const bool bar = i % 2 == 0;
        const bool isWide = wide[i] == '1';
        // Even positions are bars and odd ones spaces, so the nine elements start and end with a
        // bar and the encoder must add the gap between characters. The row of 0, 000110100,
        // becomes 505160605.
        out += bar ? (isWide ? '6' : '5') : (isWide ? '1' : '0');
      }
      p.rows[row] = out;
    }
    return p;
  }();
  return patterns;
}

struct Code128Patterns {
  std::array<std::string, 106> values;
  std::string stop;
};

// Start symbols and FNC1 are ordinary values here; only the stop, with its extra element, is kept
// apart.
const Code128Patterns& Code128() {
  static const Code128Patterns patterns = [] {
    Code128Patterns p;
    for (int v = 0; v < 106; ++v) p.values[v] = Code128ToAlphabet(kCode128Widths[v]);
    p.stop = Code128ToAlphabet(kCode128StopWidths);
    return p;
  }();
  return patterns;
}

}  // namespace

// Null for a number outside the list, which a barcode may hold since neither SetBarcodeTyp nor
// loading checks it; Pattern and GetBarTypeString test for it.
const Symbology* SymbologyAt(int index) {
  if (index < 0 || index >= kSymbologyCount) return nullptr;
  return &kSymbologies[index];
}

// The digit is not checked here or in the next four functions; the encoders pass it through
// BarcodeDigit, which keeps it within 0 to 9.
std::string_view EanL(int digit) { return Ean().l[digit]; }
std::string_view EanR(int digit) { return Ean().r[digit]; }
std::string_view EanG(int digit) { return Ean().g[digit]; }
std::string_view EanParity(int digit) { return kEanParity[digit]; }
std::string_view TwoOfFive(int digit) { return kTwoOfFive[digit]; }

// The answer is both table row and check sum value. The -1 must not go on to Code39Pattern;
// Code39PatternOf skips such characters.
int Code39Row(char c) {
  for (int row = 0; row < 44; ++row) {
    if (kCode39[row].c == c) return row;
  }
  return -1;
}

std::string_view Code39Pattern(int row) { return Code39().rows[row]; }
char Code39Char(int row) { return kCode39[row].c; }

std::string_view Code39FullAscii(unsigned char code) {
  // Codes from 128 on have no entry and give an empty view, so the encoder drops them. A
  // lower-case a gives +A.
  return code < 128 ? kCode39FullAscii[code] : std::string_view();
}

// Takes 0 to 105 unchecked; EncodeCode128 replaces the -1 of the column functions by 0 first.
std::string_view Code128Pattern(int value) { return Code128().values[value]; }
std::string_view Code128Stop() { return Code128().stop; }

// Column A: values 0-63 are the codes 32-95, values 64-95 the control codes 0-31.
int Code128ValueA(unsigned char c) {
  if (c >= 32 && c <= 95) return c - 32;
  if (c < 32) return c + 64;
  // Codes from 96 on, lower-case letters among them, are not in column A.
  return -1;
}

// Column B: values 0-95 are the codes 32-127.
int Code128ValueB(unsigned char c) {
  // The code 65 of A gives 33, the same value as in column A; the columns differ only from value
  // 64 on.
  if (c >= 32 && c <= 127) return c - 32;
  return -1;
}

}  // namespace qvtprint
