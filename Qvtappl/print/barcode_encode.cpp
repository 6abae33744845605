// CBarcode's encoders: each turns the (prepared) data text into a pattern in the alphabet
// of barcode_tables_internal.h and the text to display. Check sums are kept modulo their
// divisor as they grow, so no text is too long for them.
#include <algorithm>
#include <cstdint>

#include "Qvtappl/print/barcode.h"
#include "Qvtappl/print/barcode_tables_internal.h"

namespace {

using qvtprint::BarcodeEncoder;

// Builds the bar and space pattern and the display text for the encodable symbologies.
// CBarcode::Pattern is the entry: it refreshes the element widths, looks the symbology up,
// prepares the data text where only digits are allowed and hands it to one encoder. The encoder
// returns both strings in this struct. Bars and spaces must alternate throughout, so each piece
// starts with the opposite kind of the one before or follows an explicit gap.
struct EncodedBarcode {
  CString pattern;
  CString display;
};

// Non-digits count as 0, which keeps the table index within 0 to 9.
int BarcodeDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

CString PadWithZeros(CString text, std::size_t length) {
  if (text.size() < length) text.insert(0, length - text.size(), '0');
  return text;
}

// A check digit is added only with the check digit on and the modulo-10 type.
bool AddsCheckDigit(bool checkDigit, std::int32_t checksumType) {
  return checkDigit && checksumType == kChecksumModulo10;
}

// Blanks off both ends, every other non-digit becomes "0".
CString PreparedDigits(const CString& text) {
  const char* kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == CString::npos) return CString();
  CString digits = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  for (char& c : digits) {
    // Blanks inside the text count too: 12 4 becomes 1204.
    if (c < '0' || c > '9') c = '0';
  }
  return digits;
}

// With the check digit on (modulo 10) the last of the length's digits is the check
// digit of the ones before; otherwise the text is padded to the full length. (With the
// check digit on and no checksum type the text is padded to the full length too: the
// pattern needs every digit.)
CString EanDigits(const CString& text, std::size_t length, bool check, std::int32_t type,
                  bool keepRightmost) {
  if (!AddsCheckDigit(check, type)) return PadWithZeros(text, length);
  CString digits = PadWithZeros(text, length - 1);
  // The padding guarantees at least length - 1 digits, so the start cannot go below zero. For
  // EAN-8 the text 123456789 is cut to 3456789.
  if (keepRightmost) digits = digits.substr(digits.size() - (length - 1));
  // EAN-8 text 1234 is padded to 0001234 and gets 8: 12 + 3 + 6 + 1 is 22, and 8 more reach 30.
  digits += Modulo10CheckDigit(digits);
  return digits;
}

// L digits start with a space and end with a bar, R digits the reverse, so they fit between the
// guards 505, 05050 and 505 without two bars meeting.
EncodedBarcode EncodeEan8(const CString& text, bool check, std::int32_t type) {
  EncodedBarcode e;
  e.display = EanDigits(text, 8, check, type, true);
  e.pattern = "505";
  for (int i = 0; i < 4; ++i) e.pattern += qvtprint::EanL(BarcodeDigit(e.display[i]));
  e.pattern += "05050";
  for (int i = 4; i < 8; ++i) e.pattern += qvtprint::EanR(BarcodeDigit(e.display[i]));
  e.pattern += "505";
  return e;
}

EncodedBarcode EncodeEan13(const CString& text, bool check, std::int32_t type) {
  EncodedBarcode e;
  e.display = EanDigits(text, 13, check, type, false);
  // The first digit is not drawn itself; it picks L or G for the six left digits. A leading 4
  // gives ABAABB, so the left half is L G L L G G.
  const std::string_view parity = qvtprint::EanParity(BarcodeDigit(e.display[0]));
  e.pattern = "505";
  for (int i = 1; i <= 6; ++i) {
    const int d = BarcodeDigit(e.display[i]);
    e.pattern += parity[i - 1] == 'A' ? qvtprint::EanL(d) : qvtprint::EanG(d);
  }
  e.pattern += "05050";
  for (int i = 7; i <= 12; ++i) e.pattern += qvtprint::EanR(BarcodeDigit(e.display[i]));
  e.pattern += "505";
  return e;
}

EncodedBarcode EncodeInterleaved2of5(const CString& text) {
  EncodedBarcode e;
  // An odd last digit has no partner to share a group with, so it is left out of the display as
  // well as the pattern: 123 encodes 12.
  e.display = text.substr(0, text.size() - text.size() % 2);
  e.pattern = "5050";
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    // The first digit of the pair sets the five bars, the second the five spaces after them. The
    // pair 12 gives 6051505061.
    const std::string_view bars = qvtprint::TwoOfFive(BarcodeDigit(text[i]));
    const std::string_view spaces = qvtprint::TwoOfFive(BarcodeDigit(text[i + 1]));
    for (std::size_t k = 0; k < 5; ++k) {
      e.pattern += bars[k] == '1' ? '6' : '5';
      e.pattern += spaces[k] == '1' ? '1' : '0';
    }
  }
  e.pattern += "605";
  return e;
}

EncodedBarcode EncodeIndustrial2of5(const CString& text) {
  EncodedBarcode e;
  e.display = text;
  e.pattern = "606050";
  for (char c : text) {
    // Only the bars carry data; each is followed by a narrow space, so 1 becomes 6050505060.
    for (char element : qvtprint::TwoOfFive(BarcodeDigit(c))) e.pattern += element == '1' ? "60" : "50";
  }
  e.pattern += "605060";
  return e;
}

// Start "*", each known character and the optional check character followed by the
// narrow gap, stop "*". Characters the table lacks are skipped.
CString Code39PatternOf(const CString& text, bool check) {
  const int star = qvtprint::Code39Row('*');
  CString pattern = CString(qvtprint::Code39Pattern(star)) + "0";
  int sum = 0;
  for (char c : text) {
    const int row = qvtprint::Code39Row(c);
    if (row < 0) continue;
    pattern += qvtprint::Code39Pattern(row);
    pattern += '0';
    sum = (sum + row) % qvtprint::kCode39Modulus;
  }
  if (check) {
    // The sum of the row numbers, reduced by the modulus, is itself a row, so the check character
    // comes from the same table.
    pattern += qvtprint::Code39Pattern(sum);
    pattern += '0';
  }
  pattern += qvtprint::Code39Pattern(star);
  return pattern;
}

EncodedBarcode EncodeCode39(const CString& text, bool check) {
  return EncodedBarcode{Code39PatternOf(text, check), "*" + text + "*"};
}

EncodedBarcode EncodeCode39FullAscii(const CString& text, bool check) {
  CString replaced;
  for (char c : text) replaced += qvtprint::Code39FullAscii(static_cast<unsigned char>(c));
  return EncodedBarcode{Code39PatternOf(replaced, check), "*" + replaced + "*"};
}

enum class Code128Set { kA, kB, kC };

EncodedBarcode EncodeCode128(const CString& text, Code128Set set, bool gs1, bool check,
                             std::int32_t type) {
  EncodedBarcode e;
  CString data = text;
  if (gs1 && AddsCheckDigit(check, type)) data += Modulo10CheckDigit(data);
  e.display = data;

  const int start = set == Code128Set::kA   ? qvtprint::kCode128StartA
                    : set == Code128Set::kB ? qvtprint::kCode128StartB
                                            : qvtprint::kCode128StartC;
  // The start value counts once, and the first symbol after it also has weight 1. For set C, start
  // 105 and data 12 give 117, so modulo 103 the check symbol is 14.
  std::int64_t sum = start;
  std::int64_t weight = 1;
  e.pattern = qvtprint::Code128Pattern(start);
  auto add = [&](int value) {
    e.pattern += qvtprint::Code128Pattern(value);
    sum = (sum + (weight % qvtprint::kCode128Modulus) * value) % qvtprint::kCode128Modulus;
    ++weight;
  };
  // FNC1 marks GS1 data and takes weight 1, moving the first data symbol to weight 2.
  if (gs1) add(qvtprint::kCode128Fnc1);

  if (set == Code128Set::kC) {
    // Set C packs two digits per symbol: 123 becomes 0123 and is encoded as 1 and 23. The display
    // text was set earlier and lacks this zero.
    if (data.size() % 2 != 0) data.insert(0, 1, '0');
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
      const bool digits = data[i] >= '0' && data[i] <= '9' && data[i + 1] >= '0' && data[i + 1] <= '9';
      add(digits ? (data[i] - '0') * 10 + (data[i + 1] - '0') : 0);
    }
  } else {
    for (char c : data) {
      const auto code = static_cast<unsigned char>(c);
      const int value = set == Code128Set::kA ? qvtprint::Code128ValueA(code)
                                              : qvtprint::Code128ValueB(code);
      add(value >= 0 ? value : 0);  // a character outside the column is a blank
    }
  }
  // This check symbol is added whatever the check digit setting is; that setting only governs the
  // GS1 digit above.
  e.pattern += qvtprint::Code128Pattern(static_cast<int>(sum % qvtprint::kCode128Modulus));
  e.pattern += qvtprint::Code128Stop();
  return e;
}

}  // namespace

char Modulo10CheckDigit(const CString& digits) {
  int sum = 0;
  int weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    // Skipped characters leave the weight alone, so separators do not shift the 3 and 1 sequence.
    if (*it < '0' || *it > '9') continue;
    sum = (sum + (*it - '0') * weight) % 10;
    weight = weight == 3 ? 1 : 3;
  }
  // The second modulo turns the 10 of a zero sum into 0.
  return static_cast<char>('0' + (10 - sum) % 10);
}

CString CBarcode::Pattern() {
  ComputeElementWidths();
  displayText_.clear();
  const qvtprint::Symbology* symbology = qvtprint::SymbologyAt(symbology_);
  if (symbology == nullptr) return CString();
  // The prepared text replaces the data text, so GetText and a later serialize show it.
  if (symbology->digitsOnly) text_ = PreparedDigits(text_);
  EncodedBarcode e;
  switch (symbology->encoder) {
    case BarcodeEncoder::kEan8: e = EncodeEan8(text_, checkDigit_, checksumType_); break;
    case BarcodeEncoder::kEan13: e = EncodeEan13(text_, checkDigit_, checksumType_); break;
    case BarcodeEncoder::kInterleaved2of5: e = EncodeInterleaved2of5(text_); break;
    case BarcodeEncoder::kIndustrial2of5: e = EncodeIndustrial2of5(text_); break;
    case BarcodeEncoder::kCode39: e = EncodeCode39(text_, checkDigit_); break;
    case BarcodeEncoder::kCode39FullAscii: e = EncodeCode39FullAscii(text_, checkDigit_); break;
    case BarcodeEncoder::kCode128A:
      e = EncodeCode128(text_, Code128Set::kA, false, checkDigit_, checksumType_);
      break;
    case BarcodeEncoder::kCode128B:
      e = EncodeCode128(text_, Code128Set::kB, false, checkDigit_, checksumType_);
      break;
    case BarcodeEncoder::kCode128C:
      e = EncodeCode128(text_, Code128Set::kC, false, checkDigit_, checksumType_);
      break;
    case BarcodeEncoder::kGs1128A:
      e = EncodeCode128(text_, Code128Set::kA, true, checkDigit_, checksumType_);
      break;
    case BarcodeEncoder::kGs1128B:
      e = EncodeCode128(text_, Code128Set::kB, true, checkDigit_, checksumType_);
      break;
    case BarcodeEncoder::kGs1128C:
      e = EncodeCode128(text_, Code128Set::kC, true, checkDigit_, checksumType_);
      break;
    case BarcodeEncoder::kNone: break;
  }
  displayText_ = e.display;
  return e.pattern;
}
