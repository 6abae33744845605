// CPrintFont, the base of every item that shows text (character format, its look:
// alignment and colours by value, by system colour index or by script function
// (text_look.h), the shown text), with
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
#include "Qvtappl/print/text_look.h"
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
  // The shown text, read and set under the item's lock.
  CString GetText() const;
  void SetText(const CString& text);
  // Alignment, offsets and colours of the text.
  TextLook& Look() { return look_; }
  const TextLook& Look() const { return look_; }

 protected:
  explicit CPrintFont(ControlType type);
  // The shown text without taking the lock. REQUIRES: the caller holds Lock().
  CString& ShownText() { return shownText_; }

 private:
  CCharFormat charFormat_;
  TextLook look_;
  mutable platform::CriticalSection lock_;
  CString shownText_;  // guarded by lock_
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
