// KeyMask: what the key helpers (mask_key_table.h, mask_key_chain.h, dv_key.h, mask_key.h)
// need of a mask: its definition's key text, the fields of the selected record type, the
// symbol lookup, and whether its table is open and of the previous generation. The mask
// implements it beside FieldMask (the names FieldCount, FieldAt and IsTableOpen mean the
// same in both, so one implementation serves both); the helpers neither own nor store it.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class DField;
class MaskKeyTable;

class QVTAPPL_API KeyMask {
 public:
  // The definition's effective key text (one line per key: symbols joined by "+", a
  // comma, attribute letters) and its key count.
  virtual const CString& KeyText() const = 0;
  virtual std::int32_t DefinitionKeyCount() const = 0;
  // The mask's key-field table (the first field of each key path).
  virtual const MaskKeyTable& KeyFieldTable() const = 0;

  // Selects record type 0 to 2 for the calls below.
  virtual void SelectRecordType(std::int32_t type) = 0;
  // The fields of the selected record type, in record order, numbered from 1.
  virtual std::int32_t FieldCount() const = 0;
  // REQUIRES: 1 <= index <= FieldCount().
  virtual DField* FieldAt(std::int32_t index) const = 0;
  // The field of the selected record type with that symbol; null when there is none.
  virtual DField* FieldLink(const char* symbol) const = 0;

  virtual bool IsTableOpen() const = 0;
  // The table's name for messages.
  virtual CString TableName() const = 0;
  // True when the table object keeps the previous generation's key form (text in the
  // OEM code page, sortable dates).
  virtual bool IsPreviousGeneration() const = 0;

 protected:
  ~KeyMask() = default;
};
