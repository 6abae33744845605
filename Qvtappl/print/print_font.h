// CPrintFont, the base of every item that shows text (character format, alignment,
// colours by value, by system colour index or by script function, the shown text), with
// CPrintText (a fixed text) and CPrintTextEx (a formatted, word-wrapped text whose text a
// script function may deliver).
//
// Stored parts, each framed in text mode by its block name and "End " + block name:
//   CPrintFont   character format (inline), text alignment, background colour, background
//                and text colour index, shown text, text offset x and y, reserved 0, 0,
//                reserved "", layout revision (written 2); from revision 2 on also the
//                background and text colour script texts and reserved 0, 0
//   CPrintText   reserved 0, 0, "", ""
//   CPrintTextEx rotation (double), text options, line spacing (double), text script
//                text, six reserved 0, four reserved ""
//
// Thread safety: the shown text (and a data item's value) is guarded by the item's own
// re-entrant section (Lock), so that a worker may format while the window thread draws.
#pragma once

#include <cstdint>

#include "Qvtappl/print/char_format.h"
#include "Qvtappl/print/print_item.h"
#include "platform/processes/critical_section.h"

// Text options of formatted texts.
inline constexpr std::int32_t kTextWordWrap = 16;
inline constexpr std::int32_t kTextClipLines = 32;
inline constexpr std::int32_t kTextJustify = 64;
inline constexpr std::int32_t kTextFillBackground = 128;
// Text alignment bit that keeps the alignment a data item would otherwise set.
inline constexpr std::int32_t kTextAlignKeep = 0x8000;

class QVTAPPL_API CPrintFont : public CPrintItem {
 public:
  QVT_STORED_CLASS(CPrintFont)

  CPrintFont();
  // The item part, alignment, background colour, both colour indexes, the character
  // format merged into an empty one, the shown text, both offsets and both colour
  // functions; the colour script texts start empty.
  CPrintFont(const CPrintFont& other);
  // Member by member (the format merged by its mask), the colour script texts too; each
  // item keeps its own lock.
  CPrintFont& operator=(const CPrintFont& other);
  ~CPrintFont() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzfont"
  const char* ItemName() const override;        // "Font"

  // Runs the bound colour functions: a background result r < 0 selects system colour
  // 1 - r, a text result r < 0 system colour -1 - r, r >= 0 is an RGB value. An index
  // outside the system-colour table falls back to the item's own colour.
  void CalcColor(dvrun::MacMacro* program) override;

  platform::CriticalSection& Lock() const { return lock_; }

  // The shown text measured in the format's font; offsets reset to 0.
  void CalcSize(qvtdraw::Dc& dc) override;
  // The shown text at the item's place (DrawText).
  int Draw(GDICache& cache) override;
  // Text offsets scale with the bounds.
  void ChangeMapMode(int from, int to) override;

  CCharFormat& GetCharFormat() { return charFormat_; }
  const CCharFormat& GetCharFormat() const { return charFormat_; }
  std::int32_t GetTextAlign() const { return textAlign_; }
  void SetTextAlign(std::int32_t align) { textAlign_ = align; }
  RGBCOLOR GetBkColor() const { return bkColor_; }
  void SetBkColor(RGBCOLOR color) { bkColor_ = color; }
  std::int32_t GetBkColorIndex() const { return bkColorIndex_; }
  void SetBkColorIndex(std::int32_t index) { bkColorIndex_ = index; }
  std::int32_t GetTextColorIndex() const { return textColorIndex_; }
  void SetTextColorIndex(std::int32_t index) { textColorIndex_ = index; }
  // The shown text, read and set under the item's lock.
  CString GetText() const;
  void SetText(const CString& text);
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

 protected:
  explicit CPrintFont(ControlType type);
  // The shown text without taking the lock. REQUIRES: the caller holds Lock().
  CString& ShownText() { return shownText_; }
  // Draws a text as text items do: font, background mode, alignment and colours through
  // the cache, insets of the edit-like controls, the selection look; answers 1.
  int DrawText(GDICache& cache, const CString& text);
  // Selects the format's font, the background mode and the alignment through the cache.
  void SelectTextState(GDICache& cache);
  // Measures a text as CalcSize does and sets the bounds; answers the text's height.
  std::int32_t MeasureText(qvtdraw::Dc& dc, const CString& text);

 private:
  CCharFormat charFormat_;
  std::int32_t textAlign_ = 0;
  RGBCOLOR bkColor_ = 0xFFFFFF;
  mutable platform::CriticalSection lock_;
  CString shownText_;  // guarded by lock_
  std::int32_t textOffsetX_ = 0;
  std::int32_t textOffsetY_ = 0;
  std::int32_t bkColorIndex_ = -1;
  std::int32_t textColorIndex_ = -1;
  CString bkColorText_;
  CString textColorText_;
  ItemFunction bkColorFunction_ = 0;
  ItemFunction textColorFunction_ = 0;
};

class QVTAPPL_API CPrintText : public CPrintFont {
 public:
  QVT_STORED_CLASS(CPrintText)

  CPrintText();
  CPrintText(const CPrintText& other) = default;
  CPrintText& operator=(const CPrintText& other) = default;
  ~CPrintText() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zztext"
  const char* ItemName() const override;        // "Text"
  // The item's texts, then the shown text (32).
  bool SearchData(const CSearchDoc& search) override;
};

class QVTAPPL_API CPrintTextEx : public CPrintFont {
 public:
  QVT_STORED_CLASS(CPrintTextEx)

  CPrintTextEx();
  // The font part, rotation, line spacing, text options, text script text and function.
  CPrintTextEx(const CPrintTextEx& other);
  CPrintTextEx& operator=(const CPrintTextEx& other);
  ~CPrintTextEx() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zztextex"
  const char* ItemName() const override;        // "Formatierter Text"
  // Under the item's lock: a bound text function's result becomes the shown text.
  void Calculate(dvrun::MacMacro* program) override;
  void CalcFormat(dvrun::MacMacro* program) override;
  bool SearchData(const CSearchDoc& search) override;
  // Keeps the bounds.
  void CalcSize(qvtdraw::Dc& dc) override;
  // The text broken, clipped and justified into the bounds, turned by the angle.
  int Draw(GDICache& cache) override;
  // The size handles of the bounds.
  int IsSizeable(const CPoint& point) override;

  double GetAngle() const { return angle_; }
  void SetAngle(double degrees) { angle_ = degrees; }
  double GetLineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(double factor) { lineSpacing_ = factor; }
  std::int32_t GetTextOptions() const { return textOptions_; }
  void SetTextOptions(std::int32_t options) { textOptions_ = options; }
  const CString& GetTextScript() const { return textScript_; }
  void SetTextScript(const CString& text) { textScript_ = text; }
  ItemFunction GetTextFunction() const { return textFunction_; }
  void SetTextFunction(ItemFunction entry) { textFunction_ = entry; }

 private:
  double angle_ = 0.0;
  double lineSpacing_ = 1.0;
  std::int32_t textOptions_ = 0;
  CString textScript_;
  ItemFunction textFunction_ = 0;
};
