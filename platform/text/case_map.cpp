// Case tables of code page 1252. Upper and lower case pair up as in Unicode's simple
// case mapping restricted to the code page: a-z/A-Z, 0xE0-0xFE/0xC0-0xDE (without the
// division and multiplication signs), š/Š, œ/Œ, ž/Ž and ÿ/Ÿ. "ß" and "µ" stay as they are.
#include "platform/text/case_map.h"

#include <array>

namespace platform {
namespace {

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  std::array<bool, 256> alpha{};
};

CaseTables BuildTables() {
  CaseTables t;
  for (int i = 0; i < 256; ++i) {
    t.upper[i] = static_cast<unsigned char>(i);
    t.lower[i] = static_cast<unsigned char>(i);
  }
  auto pair = [&t](int up, int low) {
    t.upper[low] = static_cast<unsigned char>(up);
    t.lower[up] = static_cast<unsigned char>(low);
    t.alpha[up] = t.alpha[low] = true;
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) pair(c, c + 32);
  pair(0x8A, 0x9A);  // Š š
  pair(0x8C, 0x9C);  // Œ œ
  pair(0x8E, 0x9E);  // Ž ž
  pair(0x9F, 0xFF);  // Ÿ ÿ
  t.alpha[0xDF] = true;  // ß
  t.alpha[0xB5] = true;  // µ
  t.alpha[0x83] = true;  // ƒ
  t.alpha[0xAA] = true;  // ª
  t.alpha[0xBA] = true;  // º
  return t;
}

const CaseTables& Tables() {
  static const CaseTables tables = BuildTables();
  return tables;
}

}  // namespace

unsigned char ToUpper1252(unsigned char c) { return Tables().upper[c]; }
unsigned char ToLower1252(unsigned char c) { return Tables().lower[c]; }
bool IsAlpha1252(unsigned char c) { return Tables().alpha[c]; }
bool IsUpper1252(unsigned char c) { return Tables().alpha[c] && Tables().lower[c] != c; }
// "ß", "µ" and "ƒ" are small letters without a capital in the code page.
bool IsLower1252(unsigned char c) {
  return Tables().alpha[c] && (Tables().upper[c] != c || c == 0xDF || c == 0xB5 || c == 0x83);
}
bool IsDigitAscii(unsigned char c) { return c >= '0' && c <= '9'; }

void UpperInPlace1252(char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    text[i] = static_cast<char>(ToUpper1252(static_cast<unsigned char>(text[i])));
}

void LowerInPlace1252(char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    text[i] = static_cast<char>(ToLower1252(static_cast<unsigned char>(text[i])));
}

}  // namespace platform
