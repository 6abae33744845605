// The tables of the barcode unit (barcode.h): the symbologies, and the published element
// tables of the symbologies it encodes, written in the pattern alphabet:
//   "0"-"3" spaces of widths w0-w3, "5"-"8" bars of widths w0-w3,
//   "A"-"D" bars of two fifths of the height of widths w0-w3.
// Narrow elements are "0"/"5", wide "1"/"6"; EAN module widths 1-4 are "0"-"3" for
// spaces and "5"-"8" for bars. Internal to the barcode unit; constant and shared.
#pragma once

#include <cstdint>
#include <string_view>

namespace qvtprint {

enum class BarcodeEncoder {
  kNone,
  kEan8,
  kEan13,
  kInterleaved2of5,
  kIndustrial2of5,
  kCode39,
  kCode39FullAscii,
  kCode128A,
  kCode128B,
  kCode128C,
  kGs1128A,
  kGs1128B,
  kGs1128C,
};

struct Symbology {
  const char* name;
  bool digitsOnly;
  BarcodeEncoder encoder;
};

inline constexpr int kSymbologyCount = 23;
inline constexpr int kOfferedSymbologyCount = 13;

// The row of an index; null outside the table.
const Symbology* SymbologyAt(int index);

// EAN/UPC digit codes of four elements: L (odd parity), R, G (even parity).
std::string_view EanL(int digit);
std::string_view EanR(int digit);
std::string_view EanG(int digit);
// The EAN-13 parity pattern of a first digit: six letters, A for L, B for G.
std::string_view EanParity(int digit);

// The 2 of 5 pattern of a digit: five elements, "1" wide, "0" narrow.
std::string_view TwoOfFive(int digit);

// Code 39: the row of a character (0-43, the value; "*" is row 43), or -1; the nine
// elements of a row; the character of a value.
int Code39Row(char c);
std::string_view Code39Pattern(int row);
char Code39Char(int row);
inline constexpr int kCode39Modulus = 43;
// The Code 39 characters that stand for an ASCII code in full-ASCII mode (one or two).
std::string_view Code39FullAscii(unsigned char code);

// Code 128: the six elements of a symbol value (0-105) in the alphabet, the stop
// pattern, and the value of a character in column A or B (-1 when absent).
std::string_view Code128Pattern(int value);
std::string_view Code128Stop();
int Code128ValueA(unsigned char c);
int Code128ValueB(unsigned char c);
inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr int kCode128Fnc1 = 102;
inline constexpr int kCode128Modulus = 103;

}  // namespace qvtprint
