// MaskFieldFace: the face a mask shows its fields and the key helpers (FieldMask for the
// references and calculations of its fields, KeyMask for key tables, key chains and key
// objects), with the key-field table it owns. The mask holds one for its whole life, so a
// field bound to a mask keeps the face's address; MaskOfFace goes back from such a
// binding to the mask.
//
// Used by the mask's thread, as the mask itself.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/fields/field_extension.h"
#include "Qvtappl/mask/key_mask.h"
#include "Qvtappl/mask/mask_key_table.h"

class QVTMask;

class QVTAPPL_API MaskFieldFace final : public FieldMask, public KeyMask {
 public:
  explicit MaskFieldFace(QVTMask& mask) : mask_(mask) {}
  MaskFieldFace(const MaskFieldFace&) = delete;
  MaskFieldFace& operator=(const MaskFieldFace&) = delete;

  QVTMask& Mask() const { return mask_; }

  // FieldCount, FieldAt and IsTableOpen mean the same in both interfaces.
  bool IsTableOpen() const override;
  std::int32_t FieldCount() const override;
  DField* FieldAt(std::int32_t index) const override;
  bool RunCalculation(CalcEntry entry) override;
  const CString& KeyText() const override;
  std::int32_t DefinitionKeyCount() const override;
  const MaskKeyTable& KeyFieldTable() const override { return keys_; }
  void SelectRecordType(std::int32_t type) override;
  DField* FieldLink(const char* symbol) const override;
  CString TableName() const override;
  bool IsPreviousGeneration() const override;

  MaskKeyTable& KeyFields() { return keys_; }
  // Rebuilds the key-field table from the definition's key text.
  void InitKeyfields() { keys_.InitKeyfields(*this); }

 private:
  QVTMask& mask_;
  MaskKeyTable keys_;
};

// The mask whose face a field is bound to; null for none or for another kind of binding.
QVTAPPL_API QVTMask* MaskOfFace(FieldMask* face);
