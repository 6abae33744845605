// Height conversions between twips and the units of a mapping mode, rounded as MulDiv
// rounds (to nearest, halves away from zero; a zero divisor answers -1 as MulDiv does).
#include "Qvtappl/print/char_format_font.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/draw/dc.h"

namespace {

constexpr std::int32_t kTwipsPerInch = 1440;

// Doubling both sides before dividing adds the half that rounds: 200 * 96 / 1440 gives (38400 +
// 1440) / 2880 = 13. The sign is put back afterwards, so halves round away from zero on both
// sides.
std::int32_t FontMulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return -1;
  const std::int64_t n = a * b;
  const bool negative = (n < 0) != (c < 0);
  const std::int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
  const std::int64_t r = negative ? -q : q;
  // A result beyond 32 bits answers -1 as well, instead of wrapping.
  if (r > INT32_MAX || r < INT32_MIN) return -1;
  return static_cast<std::int32_t>(r);
}

// Logical units per inch of a mode; 0 for modes whose heights stay as they are.
std::int32_t FontUnitsPerInch(int mappingMode, int pixelsPerInch) {
  // A 0 makes the callers skip the conversion. Text mode with pixelsPerInch 0 ends there too, so
  // the reverse conversion does not divide by zero.
  switch (mappingMode) {
    case qvtdraw::kMmText: return pixelsPerInch;
    case qvtdraw::kMmLoEnglish: return 100;
    case qvtdraw::kMmHiEnglish:
    case qvtdraw::kMmAnisotropic: return 1000;
    default: return 0;
  }
}

// Minus a height; the one value without a negative (from a damaged document) saturates.
std::int32_t NegatedHeight(std::int32_t height) {
  return height == INT32_MIN ? INT32_MAX : -height;
}

bool HasEffect(const CCharFormat& format, std::uint32_t maskBit, std::uint32_t effectBit) {
  return (format.dwMask & maskBit) != 0 && (format.dwEffects & effectBit) != 0;
}

}  // namespace

// A yHeight of 200 gives lfHeight -13 in text mode at 96 pixels per inch, -14 in low English and
// -139 in high English.
void CharFormatToLogFont(LogicalFont& font, const CCharFormat& format, int mappingMode,
                         int /*unused*/, int pixelsPerInch) {
  // Resets width, angles, precision and quality, so nothing of the font's earlier content remains.
  font = LogicalFont{};
  const std::int32_t perInch = FontUnitsPerInch(mappingMode, pixelsPerInch);
  const std::int32_t height =
      perInch != 0 ? FontMulDiv(format.yHeight, perInch, kTwipsPerInch) : format.yHeight;
  font.lfHeight = NegatedHeight(height);
  font.lfWeight = HasEffect(format, CFM_BOLD, CFE_BOLD) ? kFontWeightBold : kFontWeightNormal;
  font.lfItalic = HasEffect(format, CFM_ITALIC, CFE_ITALIC) ? 1 : 0;
  font.lfUnderline = HasEffect(format, CFM_UNDERLINE, CFE_UNDERLINE) ? 1 : 0;
  font.lfStrikeOut = 0;
  font.lfCharSet = format.bCharSet;
  font.lfPitchAndFamily = format.bPitchAndFamily;
  std::memcpy(font.lfFaceName, format.szFaceName, sizeof font.lfFaceName);
  font.lfFaceName[kFaceNameSize - 1] = 0;
}

// Rounding makes the round trip inexact: 200 twips become -13 at 96 pixels per inch, and -13 comes
// back as 195. A positive lfHeight gives a negative yHeight.
void LogFontToCharFormat(const LogicalFont& font, CCharFormat& format, int mappingMode,
                         int /*unused*/, int pixelsPerInch) {
  const std::int32_t perInch = FontUnitsPerInch(mappingMode, pixelsPerInch);
  const std::int32_t height =
      perInch != 0 ? FontMulDiv(font.lfHeight, kTwipsPerInch, perInch) : font.lfHeight;
  format.yHeight = NegatedHeight(height);
  // Replaces the whole word, so automatic colour, strike-out and protection are cleared. A weight
  // of 600 counts as bold and would return as 700.
  format.dwEffects = (font.lfWeight > 500 ? CFE_BOLD : 0) | (font.lfItalic ? CFE_ITALIC : 0) |
                     (font.lfUnderline ? CFE_UNDERLINE : 0);
  format.bCharSet = font.lfCharSet;
  format.bPitchAndFamily = font.lfPitchAndFamily;
  std::memcpy(format.szFaceName, font.lfFaceName, sizeof format.szFaceName);
  format.szFaceName[kFaceNameSize - 1] = 0;
}

// Character set, pitch and strike-out are not passed on. The bounded length copes with a face name
// that fills its array without a zero.
qvtdraw::FontSpec FontSpecOf(const LogicalFont& font) {
  qvtdraw::FontSpec spec;
  spec.face.assign(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
  spec.height = font.lfHeight;
  spec.weight = font.lfWeight;
  spec.italic = font.lfItalic != 0;
  spec.underline = font.lfUnderline != 0;
  return spec;
}
