// GDICache: the drawing state of one drawing pass over one context. It remembers the
// font, text and background colours, text alignment and background mode that are in the
// context and sets each only when a new value differs, so that items drawn one after
// another do not select the same font again and again. Flush and the destructor give the
// context back its font and colours of the start. Used by one thread, for one pass.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/print/char_format.h"
#include "platform/draw/dc.h"

class QVTAPPL_API GDICache {
 public:
  // Takes the context's font, colours, text alignment and background mode as they are.
  // mappingMode is the mapping of the document being drawn (5 for high English), kept
  // for the items. The context must outlive the cache.
  GDICache(qvtdraw::Dc& dc, int mappingMode);
  GDICache(const GDICache&) = delete;
  GDICache& operator=(const GDICache&) = delete;
  // Selects the initial font and restores the initial colours.
  ~GDICache();

  void SelectFont(const qvtdraw::FontSpec& font);
  void SetTextColor(qvtdraw::Color color);
  void SetBkColor(qvtdraw::Color color);
  void SetTextAlign(std::uint32_t flags);
  void SetBkMode(int mode);

  // The initial font back, the format's height 0 (so that the next font request selects
  // again), the initial colours back.
  void Flush();

  // The format of the last font request.
  CCharFormat& Format() { return format_; }
  qvtdraw::Dc& Dc() { return dc_; }
  int MapMode() const { return mapMode_; }
  qvtdraw::Color TextColor() const { return textColor_; }
  qvtdraw::Color BkColor() const { return bkColor_; }
  std::uint32_t TextAlign() const { return textAlign_; }
  int BkMode() const { return bkMode_; }
  const qvtdraw::FontSpec& Font() const { return font_; }

 private:
  void RestoreInitialState();

  CCharFormat format_;
  qvtdraw::Dc& dc_;
  qvtdraw::FontSpec initialFont_;
  qvtdraw::FontSpec font_;
  qvtdraw::Color initialTextColor_;
  qvtdraw::Color textColor_;
  qvtdraw::Color initialBkColor_;
  qvtdraw::Color bkColor_;
  std::uint32_t textAlign_;
  int bkMode_;
  int mapMode_;
};
