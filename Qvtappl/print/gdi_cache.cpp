// GDICache: every setter compares with the cached value before it touches the context.
#include "Qvtappl/print/gdi_cache.h"

GDICache::GDICache(qvtdraw::Dc& dc, int mappingMode)
    : dc_(dc),
      initialFont_(dc.GetFont()),
      font_(dc.GetFont()),
      initialTextColor_(dc.GetTextColor()),
      textColor_(dc.GetTextColor()),
      initialBkColor_(dc.GetBkColor()),
      bkColor_(dc.GetBkColor()),
      textAlign_(dc.GetTextAlign()),
      bkMode_(dc.GetBkMode()),
      mapMode_(mappingMode) {}

GDICache::~GDICache() { RestoreInitialState(); }

void GDICache::SelectFont(const qvtdraw::FontSpec& font) {
  if (font == font_) return;
  dc_.SelectFont(font);
  font_ = font;
}

void GDICache::SetTextColor(qvtdraw::Color color) {
  if (color == textColor_) return;
  dc_.SetTextColor(color);
  textColor_ = color;
}

void GDICache::SetBkColor(qvtdraw::Color color) {
  if (color == bkColor_) return;
  dc_.SetBkColor(color);
  bkColor_ = color;
}

void GDICache::SetTextAlign(std::uint32_t flags) {
  if (flags == textAlign_) return;
  dc_.SetTextAlign(flags);
  textAlign_ = flags;
}

void GDICache::SetBkMode(int mode) {
  if (mode == bkMode_) return;
  dc_.SetBkMode(mode);
  bkMode_ = mode;
}

void GDICache::Flush() {
  RestoreInitialState();
  format_.yHeight = 0;
}

void GDICache::RestoreInitialState() {
  // The initial font is selected again even when it is current, as the context may
  // have been given another font behind the cache's back.
  dc_.SelectFont(initialFont_);
  font_ = initialFont_;
  SetTextColor(initialTextColor_);
  SetBkColor(initialBkColor_);
}
