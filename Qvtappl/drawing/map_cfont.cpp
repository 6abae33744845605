// The font cache as an ordered map over the formats' own order (CCharFormat::Cmp), with
// the mapping mode carried in the mask's tag bits so that one format gives one font per
// mode. One lock guards lookup and insertion.
#include "Qvtappl/drawing/map_cfont.h"

#include <map>
#include <mutex>

#include "Qvtappl/print/char_format_font.h"
#include "Qvtappl/tools/tools_device.h"

namespace {

struct FontCacheOrder {
  bool operator()(const CCharFormat& a, const CCharFormat& b) const { return a.Cmp(b) < 0; }
};

struct FontCache {
  std::mutex lock;
  std::map<CCharFormat, qvtdraw::FontSpec, FontCacheOrder> fonts;
};

FontCache& TheFontCache() {
  static FontCache cache;
  return cache;
}

std::uint32_t FontTagOf(int mappingMode) {
  if (mappingMode == qvtdraw::kMmText) return kFontTagText;
  if (mappingMode == qvtdraw::kMmLoEnglish) return kFontTagLoEnglish;
  return 0;
}

// Mode 1: minus the format's height at the screen's resolution (a plain product and
// quotient, no rounding), the effects as CharFormatToLogFont has them.
qvtdraw::FontSpec MakeFontFor(const CCharFormat& format, int mappingMode) {
  LogicalFont font;
  CharFormatToLogFont(font, format, mappingMode, 0, ScreenResY());
  if (mappingMode == qvtdraw::kMmText) {
    font.lfHeight = static_cast<std::int32_t>(-(std::int64_t{format.yHeight} * ScreenResY() / 1440));
  }
  return FontSpecOf(font);
}

}  // namespace

qvtdraw::FontSpec MapCFont(CCharFormat& format, int mappingMode) {
  format.dwMask = (format.dwMask & ~kFontTagMask) | FontTagOf(mappingMode);
  FontCache& cache = TheFontCache();
  qvtdraw::FontSpec font;
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    auto found = cache.fonts.find(format);
    if (found == cache.fonts.end()) {
      found = cache.fonts.emplace(format, MakeFontFor(format, mappingMode)).first;
    }
    font = found->second;
  }
  format.dwMask &= ~kFontTagMask;
  return font;
}

std::size_t MapCFontCount() {
  FontCache& cache = TheFontCache();
  std::lock_guard<std::mutex> hold(cache.lock);
  return cache.fonts.size();
}
