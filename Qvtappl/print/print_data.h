// CPrintData, an item that shows a value bound to a field (or computed by its formula),
// and CPrintBarcode, a data item drawn as a barcode.
//
// Stored parts, after the font part (print_font.h), framed in text mode by the block name:
//   CPrintData    reference, data script text, value length, value type code, format
//                 flags, help id, HTML help id, sum target, type name, function field
//   CPrintBarcode the barcode (inline, barcode.h), barcode text, four reserved 0
// Loading for the run time (print_load_mode.h) gives the value a buffer of its stored
// length and empties the shown text, both under the item's lock; a stored length outside
// 0 to the largest record length is refused with a QVTError.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtappl/print/barcode.h"
#include "Qvtappl/print/data_binding.h"
#include "Qvtappl/print/data_settings.h"
#include "Qvtappl/print/dbfield_base_ex.h"
#include "Qvtappl/print/item_help.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/screen_link.h"

class DField;
class FieldControl;

// Format flags of data items.
inline constexpr std::int32_t kFormatPrintZero = 1;
inline constexpr std::int32_t kFormatDecimalPoint = 2;
inline constexpr std::int32_t kFormatLeadingZeros = 4;
inline constexpr std::int32_t kFormatThousands = 8;

// The longest value a stored item may ask for: the longest record of the engine.
inline constexpr std::int32_t kMaxItemValueLength = 32767;

class QVTAPPL_API CPrintData : public CPrintFont {
 public:
  QVT_STORED_CLASS(CPrintData)

  CPrintData();
  // The font part; the value's length and type with a buffer of its own holding a copy of
  // the source's value; linked to its own value when the source was, else to the same
  // field; the data function, format flags, help id and all texts. The not-editable
  // function, co-field and bound control start null; control type 1.
  CPrintData(const CPrintData& other);
  // As the copy, and also the not-editable function, co-field and bound control; the
  // item part as CPrintItem's assignment.
  CPrintData& operator=(const CPrintData& other);
  ~CPrintData() override;

  void serialize(persistent_store& store, direction dir) override;
  CPrintData* IsCPrintData() override;
  const char* StandardSymbol() const override;  // "zzdata"
  const char* ItemName() const override;        // "DatenFeld"

  // Runs the data function when bound.
  void Calculate(dvrun::MacMacro* program) override;
  // Takes the linked field's text into the value, then Calculate and Format.
  void CalcFormat(dvrun::MacMacro* program) override;
  bool SearchData(const CSearchDoc& search) override;
  // A reference that begins with the old prefix gets the new one.
  void ChangeAppSymbol(const CString& oldPrefix, const CString& newPrefix) override;
  // False in the designer; true without program or not-editable function; else the
  // function's result is 0.
  virtual bool IsEditEnabled(dvrun::MacMacro* program);
  // Copies the linked field's value raw, formats, and tells the bound control
  // (FieldControl::ItemValueChanged).
  virtual void UpdateFromDB();
  // Makes the shown text from the value, under the item's lock: numbers right-aligned
  // in the field width with the format flags' separators, yes/no as "J" or "N".
  virtual void Format();
  // Measures a sample text of the item's own length and type instead of the value.
  void CalcSize(qvtdraw::Dc& dc) override;
  // The shown text, under the item's lock.
  int Draw(GDICache& cache) override;
  // The sample text CalcSize measures (without the font).
  CString SampleText();

  // Binds a new item to a field: length and type code, reference = the field's symbol,
  // symbol, type name = the field's definition type.
  void Init(const DField& field, const CString& symbol);

  DBFieldBaseEx& GetValue() { return value_; }
  const DBFieldBaseEx& GetValue() const { return value_; }
  // The reference, the linked field, the data formula, the generated text and type name.
  DataBinding& Binding() { return binding_; }
  const DataBinding& Binding() const { return binding_; }
  // The format flags, sum target and function field.
  DataSettings& Settings() { return settings_; }
  const DataSettings& Settings() const { return settings_; }
  // The not-editable function, co-field and bound control.
  ScreenLink& Link() { return link_; }
  const ScreenLink& Link() const { return link_; }
  // The help topic number and HTML topic.
  ItemHelp& Help() { return help_; }
  const ItemHelp& Help() const { return help_; }

 protected:
  explicit CPrintData(ControlType type);
  // The data item part of other with this class's control type and background colour.
  CPrintData(const CPrintData& other, ControlType type, std::int32_t systemColor);
  // The value copied raw from the linked field, when there is one. REQUIRES: the lock.
  void CopyLinkedValue();

 private:
  // Takes the source's value into a buffer of this item's own, and the link.
  void CopyValueFrom(const CPrintData& other);

  DBFieldBaseEx value_{0, 6};  // guarded by Lock() while the item formats or loads
  DataBinding binding_;
  DataSettings settings_;
  ScreenLink link_;  // not copied by the copy constructor
  ItemHelp help_;
};

class QVTAPPL_API CPrintBarcode : public CPrintData {
 public:
  QVT_STORED_CLASS(CPrintBarcode)

  CPrintBarcode();
  // The data item's copy (control type 1, as a converted data item keeps it), the
  // barcode text and a barcode of its own with the same settings.
  CPrintBarcode(const CPrintBarcode& other);
  // A data item turned into a barcode: its data part, barcode defaults, control type 1.
  explicit CPrintBarcode(const CPrintData& data);
  CPrintBarcode& operator=(const CPrintBarcode& other);
  ~CPrintBarcode() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzbarcode"
  const char* ItemName() const override;        // "Barcode"

  void CalcSize(qvtdraw::Dc& dc) override;
  // The bars, with the text below them turned by the barcode's angle when shown.
  int Draw(GDICache& cache) override;

  // The barcode's settings: symbology, module, height, ratio, angle, check digit, text.
  CBarcode& GetBarcode() { return *barcode_; }
  const CBarcode& GetBarcode() const { return *barcode_; }
  const CString& GetBarcodeText() const { return barcodeText_; }
  void SetBarcodeText(const CString& text) { barcodeText_ = text; }

 private:
  CString barcodeText_;
  std::unique_ptr<CBarcode> barcode_;
};
