// The character format as a logical font and back, for the mapping modes of forms and
// masks: text (1, pixels), low English (4), high English (5) and anisotropic (8, drawn
// in thousandths of an inch). A format's height is in twips; a logical font's height is
// negative (the character height) in units of the mode. FontSpecOf gives the drawing
// contexts' form of a logical font. Pure functions.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/print/char_format.h"
#include "platform/draw/dc.h"

// The fields of a GDI LOGFONT that fonts are made from.
struct LogicalFont {
  std::int32_t lfHeight = 0;
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;   // 0: the default
  std::uint8_t lfClipPrecision = 0;  // 0: the default
  std::uint8_t lfQuality = 0;        // 0: the default
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[kFaceNameSize] = {};
};

inline constexpr std::int32_t kFontWeightNormal = 400;
inline constexpr std::int32_t kFontWeightBold = 700;

// Height by mode: 1 height × pixels per inch / 1440, 4 × 100 / 1440, 5 and 8 × 1000 /
// 1440, others unchanged (rounded to nearest); the font's height is minus that. Bold,
// italic and underline when both the mask and the effects have them; no strike-out.
QVTAPPL_API void CharFormatToLogFont(LogicalFont& font, const CCharFormat& format,
                                     int mappingMode, int unused, int pixelsPerInch);
// The reverse; the format's mask stays as it is, its effects become exactly bold (weight
// above 500), italic and underline of the font.
QVTAPPL_API void LogFontToCharFormat(const LogicalFont& font, CCharFormat& format,
                                     int mappingMode, int unused, int pixelsPerInch);

// The logical font as the drawing contexts select it.
QVTAPPL_API qvtdraw::FontSpec FontSpecOf(const LogicalFont& font);
