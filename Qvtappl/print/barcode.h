// CBarcode: the barcode of a form item. It turns a data text into a pattern of bars and
// spaces for one of 23 symbologies (13 offered by the designer; EAN-8 and -13,
// interleaved and industrial 2 of 5, Code 39 and its full-ASCII form, Code 128 A/B/C
// and GS1-128 are encoded, the others give an empty pattern), measures it and draws it
// as rotated polygons. The pattern alphabet is in barcode_tables_internal.h.
//
// Stored form (text mode opens with "CBarcode" and, as the documents have it, closes
// with "End CPrintItem"): symbology (int32), angle (double, "%lf"), check digit (yes/no),
// checksum type (int32), space colour and bar colour (uint32, "%u"), height, module
// (int32), ratio (double), data text (string), show text (int32), two reserved int32 (0)
// and two reserved strings (empty). Loading ignores a module outside 1-49, as SetModul.
// A barcode is used by one thread at a time (its item's).
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/persistent.h"
#include "platform/draw/dc.h"

enum ChecksumType : std::int32_t { kChecksumNone = 0, kChecksumModulo10 = 1 };

class QVTAPPL_API CBarcode : public persistent {
 public:
  QVT_STORED_CLASS(CBarcode)

  // Height 200, module 10, ratio 2.0, symbology 1 (EAN13), no check digit, checksum
  // type modulo 10, white spaces, black bars, origin (10, -10).
  CBarcode();
  CBarcode(const CBarcode&) = default;
  CBarcode& operator=(const CBarcode&) = default;
  ~CBarcode() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  std::int32_t GetBarcodeHeight() const { return height_; }
  void SetBarcodeHeight(std::int32_t height) { height_ = height; }
  std::int32_t GetModul() const { return module_; }
  // Accepts 1 to 49; other values are ignored.
  void SetModul(std::int32_t module);
  double GetRatio() const { return ratio_; }
  void SetRatio(double ratio) { ratio_ = ratio; }
  double GetAngle() const { return angle_; }
  void SetAngle(double degrees) { angle_ = degrees; }
  std::int32_t GetBarcodeTyp() const { return symbology_; }
  void SetBarcodeTyp(std::int32_t symbology) { symbology_ = symbology; }
  std::int32_t GetCheckSumType() const { return checksumType_; }
  void SetCheckSumType(std::int32_t type) { checksumType_ = type; }
  bool GetCheckSum() const { return checkDigit_; }
  void SetCheckSum(bool on) { checkDigit_ = on; }
  std::int32_t GetShowText() const { return showText_; }
  void SetShowText(std::int32_t show) { showText_ = show; }
  RGBCOLOR GetSpaceColor() const { return spaceColor_; }
  void SetSpaceColor(RGBCOLOR color) { spaceColor_ = color; }
  RGBCOLOR GetBarColor() const { return barColor_; }
  void SetBarColor(RGBCOLOR color) { barColor_ = color; }

  // The text to encode, set by the item before each use.
  const CString& GetText() const { return text_; }
  void SetText(const CString& text) { text_ = text; }
  // The drawing origin (set by the item before drawing; not stored).
  void SetOrigin(std::int32_t x, std::int32_t y) {
    originX_ = x;
    originY_ = y;
  }
  // The text as encoded (check characters, start and stop characters), made by Pattern.
  const CString& GetDisplayText() const { return displayText_; }

  // The symbologies the designer offers (13) and their names ("" outside the table).
  static std::int32_t GetBarTypeCount();
  static CString GetBarTypeString(std::int32_t index);
  // The name of the current symbology.
  CString SymbologyName() const;

  // Clamps the ratio for the symbology (2.25-3.0 for "2_5_matrix", none for indexes 7 to
  // 17, else 2.0-3.0), works out the element widths, prepares the data text of a
  // digits-only symbology (blanks trimmed, other non-digits become "0"; the data text
  // keeps that) and answers the pattern; sets the display text.
  CString Pattern();
  // The sum of the element widths of the pattern.
  std::int32_t Width();
  // Builds the pattern and draws it.
  void Draw(qvtdraw::Dc& dc);

  // The width of a pattern and drawing one, with the current element widths, colours,
  // height, angle and origin. A character outside the alphabet throws QVTError
  // "internal error in CBarcode" before anything is drawn.
  std::int32_t PatternWidth(const CString& pattern) const;
  void DrawPattern(qvtdraw::Dc& dc, const CString& pattern) const;

  // Element widths w0-w3 of the last Pattern.
  std::int16_t ElementWidth(int index) const { return widths_[index & 3]; }

 private:
  void ComputeElementWidths();

  std::int32_t height_ = 200;
  CString text_;
  std::int32_t originY_ = -10;
  std::int32_t originX_ = 10;
  std::int32_t module_ = 10;
  double ratio_ = 2.0;
  std::int32_t symbology_ = 1;
  bool checkDigit_ = false;
  std::int32_t showText_ = 0;
  double angle_ = 0;
  RGBCOLOR spaceColor_ = 0xFFFFFF;
  RGBCOLOR barColor_ = 0;
  std::int32_t checksumType_ = kChecksumModulo10;
  CString displayText_;
  std::int16_t widths_[4] = {};
};

// Helpers of the unit.
// The modulo-10 (GS1) check digit of the digits of a text: weights 3 and 1 from the
// rightmost digit on; characters that are not digits do not count.
QVTAPPL_API char Modulo10CheckDigit(const CString& digits);
// Rounded half away from zero; NaN gives 0, values beyond 32 bits the nearest end.
QVTAPPL_API std::int32_t RoundHalfAway(double value);
// The point rotated by an angle in radians about (0, 0): x' = sin a·y + cos a·x,
// y' = cos a·y − sin a·x, each rounded half away from zero.
QVTAPPL_API CPoint RotatePoint(double x, double y, double radians);
