// TextLook: how a text item places and colours its text. The alignment, the offsets of the
// text inside the bounds, the background colour by value or by system colour index, the
// text colour's index (its value lies in the character format), and the colour script
// texts with their compiled functions (CPrintFont::CalcColor runs them).
#pragma once

#include <cstdint>

#include "Qvtappl/print/item_access.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"

class TextLook {
 public:
  std::int32_t GetTextAlign() const { return textAlign_; }
  void SetTextAlign(std::int32_t align) { textAlign_ = align; }
  RGBCOLOR GetBkColor() const { return bkColor_; }
  void SetBkColor(RGBCOLOR color) { bkColor_ = color; }
  // A system colour index, or -1 for the colour by value.
  std::int32_t GetBkColorIndex() const { return bkColorIndex_; }
  void SetBkColorIndex(std::int32_t index) { bkColorIndex_ = index; }
  std::int32_t GetTextColorIndex() const { return textColorIndex_; }
  void SetTextColorIndex(std::int32_t index) { textColorIndex_ = index; }
  std::int32_t GetTextOffsetX() const { return textOffsetX_; }
  std::int32_t GetTextOffsetY() const { return textOffsetY_; }
  void SetTextOffset(std::int32_t x, std::int32_t y) {
    textOffsetX_ = x;
    textOffsetY_ = y;
  }
  const CString& GetBkColorText() const { return bkColorText_; }
  void SetBkColorText(const CString& text) { bkColorText_ = text; }
  const CString& GetTextColorText() const { return textColorText_; }
  void SetTextColorText(const CString& text) { textColorText_ = text; }
  ItemFunction GetBkColorFunction() const { return bkColorFunction_; }
  void SetBkColorFunction(ItemFunction entry) { bkColorFunction_ = entry; }
  ItemFunction GetTextColorFunction() const { return textColorFunction_; }
  void SetTextColorFunction(ItemFunction entry) { textColorFunction_ = entry; }

 private:
  std::int32_t textAlign_ = 0;
  RGBCOLOR bkColor_ = 0xFFFFFF;
  std::int32_t textOffsetX_ = 0;
  std::int32_t textOffsetY_ = 0;
  std::int32_t bkColorIndex_ = -1;
  std::int32_t textColorIndex_ = -1;
  CString bkColorText_;
  CString textColorText_;
  ItemFunction bkColorFunction_ = 0;
  ItemFunction textColorFunction_ = 0;
};
