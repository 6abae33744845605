// Check-number schemes.
#include "Qvtappl/fields/check_digits.h"

#include <cstdint>
#include <cstring>

namespace {

// Computes check numbers over digit texts, one as a weighted sum and one by carrying a product
// from digit to digit. Both functions validate their input themselves and answer -1 when it does
// not qualify.
constexpr int kIsoDigitCount = 12;

bool CheckDigitIsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int BuildPZ_Valbrette(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  const std::size_t n = std::strlen(text);
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Read from the end: "123" gives 3*1 + 2*2 + 1*3 = 10.
    const char c = text[n - 1 - i];
    if (!CheckDigitIsDigit(c)) return -1;
    // Kept below 1000 at every step, so no text is long enough to overflow the sum.
    sum = (sum + static_cast<std::int64_t>(c - '0') * static_cast<std::int64_t>((i + 1) % 1000)) %
          1000;
  }
  return static_cast<int>(sum);
}

int DIN_ISO_7064_BuildPZ(const char* text) {
  if (text == nullptr) return -1;
  for (int i = 0; i < kIsoDigitCount; ++i) {
    // A terminator is no digit, so a short text stops here and index 12 is never read past its
    // end.
    if (!CheckDigitIsDigit(text[i])) return -1;
  }
  if (CheckDigitIsDigit(text[kIsoDigitCount])) return -1;
  int product = 10;
  for (int i = 0; i < kIsoDigitCount; ++i) {
    int sum = (product + (text[i] - '0')) % 10;
    if (sum == 0) sum = 10;
    product = (2 * sum) % 11;
  }
  // The product stays within 1 to 10; 1 would give the two-digit 10, so it maps to 0.
  return product == 1 ? 0 : 11 - product;
}
