// Barcodes against an independent encoder: for well-formed data texts the patterns must
// match those of libzint module for module (EAN-8 and -13, interleaved and industrial
// 2 of 5, Code 39 with and without its check character, full-ASCII Code 39, Code 128 in
// sets B and C, and set A where libzint picks it too).
//
// Our encoder stays ours: stored documents rely on what it does with the texts libzint
// refuses or encodes otherwise (an EAN whose last digit is not its check digit, an odd
// digit count in interleaved 2 of 5, Code 128 forced into set A or C, GS1-128 over a
// plain text, characters Code 39 lacks), and industrial 2 of 5 ends in a narrow gap that
// counts in the width. Those cases are pinned in barcode_test.cpp.
#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <string>

#include "Qvtappl/print/barcode.h"

namespace {

// The bottom row of a libzint symbol in the pattern alphabet: runs of k modules are
// spaces "0"+(k-1) and bars "5"+(k-1); for the narrow/wide symbologies any run longer
// than one module is the wide element ("1"/"6").
std::string ZintPattern(int symbology, const std::string& data, bool twoWidths, int option2 = 0) {
  const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  symbol->symbology = symbology;
  symbol->input_mode = DATA_MODE;
  symbol->option_2 = option2;
  const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                    static_cast<int>(data.size()));
  if (error >= ZINT_ERROR) return std::string("error: ") + symbol->errtxt;
  const unsigned char* row = symbol->encoded_data[symbol->rows - 1];
  auto bar = [row](int x) { return ((row[x / 8] >> (x % 8)) & 1) != 0; };
  std::string pattern;
  for (int x = 0; x < symbol->width;) {
    const bool isBar = bar(x);
    int run = 1;
    while (x + run < symbol->width && bar(x + run) == isBar) ++run;
    const int width = twoWidths ? (run > 1 ? 1 : 0) : run - 1;
    pattern += static_cast<char>((isBar ? '5' : '0') + width);
    x += run;
  }
  return pattern;
}

std::string OurPattern(int symbology, const char* text, bool check) {
  CBarcode barcode;
  barcode.SetBarcodeTyp(symbology);
  barcode.SetText(text);
  barcode.SetCheckSum(check);
  return barcode.Pattern();
}

TEST(BarcodeCrossCheck, PatternsMatchLibzintForWellFormedTexts) {
  struct Case {
    int ours;
    const char* text;
    bool check;
    int zint;
    const char* zintData;  // null: the same text
    bool twoWidths;
    int option2;
    const char* trailing;  // what our pattern adds after libzint's last bar
  };
  const Case cases[] = {
      {1, "400638133393", true, BARCODE_EANX, nullptr, false, 0, ""},
      {1, "4006381333931", false, BARCODE_EANX, nullptr, false, 0, ""},
      {1, "590123412345", true, BARCODE_EANX, nullptr, false, 0, ""},
      {1, "12", true, BARCODE_EANX, "000000000012", false, 0, ""},
      {0, "9638507", true, BARCODE_EANX, nullptr, false, 0, ""},
      {0, "55123457", false, BARCODE_EANX, "5512345", false, 0, ""},
      {2, "1234567890", false, BARCODE_C25INTER, nullptr, true, 0, ""},
      {2, "00", false, BARCODE_C25INTER, nullptr, true, 0, ""},
      {3, "1234567890", false, BARCODE_C25IND, nullptr, true, 0, "0"},
      {3, "7", false, BARCODE_C25IND, nullptr, true, 0, "0"},
      {5, "CODE 39-$/+%.", false, BARCODE_CODE39, nullptr, true, 0, ""},
      {5, "ABC123", true, BARCODE_CODE39, nullptr, true, 1, ""},
      {5, "Z9 %", true, BARCODE_CODE39, nullptr, true, 1, ""},
      {6, "Code 39 a!", false, BARCODE_EXCODE39, nullptr, true, 0, ""},
      {6, "~{}\x7f", false, BARCODE_EXCODE39, nullptr, true, 0, ""},
      {8, "Hello World", false, BARCODE_CODE128B, nullptr, false, 0, ""},
      {8, "12345678", false, BARCODE_CODE128B, nullptr, false, 0, ""},
      {8, "`a{|}~", false, BARCODE_CODE128B, nullptr, false, 0, ""},
      {9, "123456", false, BARCODE_CODE128, nullptr, false, 0, ""},
      {9, "00998877665544332211", false, BARCODE_CODE128, nullptr, false, 0, ""},
      {7, "\x01\x02" "ABC", false, BARCODE_CODE128, nullptr, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in symbology " + std::to_string(c.ours));
    const std::string zint = ZintPattern(c.zint, c.zintData != nullptr ? c.zintData : c.text, c.twoWidths, c.option2);
    EXPECT_EQ(OurPattern(c.ours, c.text, c.check), zint + c.trailing);
  }
}

}  // namespace
