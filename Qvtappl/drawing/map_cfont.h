// MapCFont: the process-wide font cache of items. A font is made once per character
// format and mapping mode and kept until the library unloads. The cache is shared by the
// GUI thread and the threads that print forms, and guarded for them.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/print/char_format.h"
#include "platform/draw/dc.h"

// Mapping-mode tag bits of a cached format's mask.
inline constexpr std::uint32_t kFontTagMask = 0x3000;
inline constexpr std::uint32_t kFontTagText = 0x1000;      // mapping mode 1
inline constexpr std::uint32_t kFontTagLoEnglish = 0x2000;  // mapping mode 4

// The font of a format for a mapping mode. The format's mask is tagged with the mode
// while the cache is searched and comes back without the tag bits. Mode 1 takes the
// screen's vertical resolution; other modes the format's logical font.
QVTAPPL_API qvtdraw::FontSpec MapCFont(CCharFormat& format, int mappingMode);
// How many fonts the cache holds.
QVTAPPL_API std::size_t MapCFontCount();
