// CInfoField: one column of an info list, with its own value, the field it shows, its
// formula, header, width and alignment.
//
// Stored part after the item part (print_item.h): in text mode "CInfoField" first and,
// as the documents have it, "CInfoField" again last (not "End CInfoField"); between them
// reference, data script text, value length, value type code, reserved 0, 0, type name,
// header, width, alignment. Loading for the run time (print_load_mode.h) gives the value a
// buffer of its stored length; a length outside 0 to kMaxItemValueLength (print_data.h)
// is refused with a QVTError.
#pragma once

#include <cstdint>

#include "Qvtappl/print/data_binding.h"
#include "Qvtappl/print/print_item.h"
#include "Qvtdb/fields/dbfield.h"

class DField;

// Text widths as the info list's grid measures them (in its font, pixels).
class QVTAPPL_API ItemTextWidth {
 public:
  virtual ~ItemTextWidth();
  virtual int GetStringWidth(const std::string& text) const = 0;
};

class QVTAPPL_API CInfoField : public CPrintItem {
 public:
  QVT_STORED_CLASS(CInfoField)

  CInfoField();
  CInfoField(const CInfoField&) = delete;
  CInfoField& operator=(const CInfoField&) = delete;
  ~CInfoField() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzinfo"
  const char* ItemName() const override;        // "InfoFeld"

  // Runs the data function when bound.
  void Calculate(dvrun::MacMacro* program) override;
  // Copies the linked field's value raw, then Calculate and Format.
  void CalcFormat(dvrun::MacMacro* program) override;
  bool SearchData(const CSearchDoc& search) override;
  // Rewrites a set value by its class: numbers through the value's number formatting,
  // yes/no as "J" or "N"; other classes stay.
  void Format();

  // The column's alignment (right for numbers) and width: the larger of the header's and
  // the value length's "M"s, plus "MM". A context measures nothing for a column.
  void CalcSize(const ItemTextWidth& grid);
  using CPrintItem::CalcSize;

  // Binds a new column to a field: length and type code, reference = the field's symbol,
  // symbol, type name = the field's definition type.
  void Init(const DField& field, const CString& symbol);

  DBFieldBase& GetValue() { return value_; }
  // The reference, the linked field, the data formula, the generated text and type name.
  DataBinding& Binding() { return binding_; }
  const DataBinding& Binding() const { return binding_; }
  const CString& GetText() const { return header_; }
  void SetText(const CString& text) { header_ = text; }
  std::int32_t GetWidth() const { return width_; }
  void SetWidth(std::int32_t width) { width_ = width; }
  std::int32_t GetAlign() const { return align_; }
  void SetAlign(std::int32_t align) { align_ = align; }
  std::int32_t GetColumn() const { return column_; }
  void SetColumn(std::int32_t column) { column_ = column; }

 private:
  DBFieldBase value_{0, 6};
  DataBinding binding_;
  CString header_;
  std::int32_t width_ = 0;
  std::int32_t align_ = 0;
  std::int32_t column_ = -1;  // not set
};
