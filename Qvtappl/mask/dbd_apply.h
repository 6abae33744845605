// Taking a decoded ".DBD" descriptor (dbd_reader.h) over into the run-time form of a
// definition: fields, the field array of a record type, the key-field table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Qvtappl/docs/dbd_reader.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/export.h"

class MaskKeyTable;

// Gives a field the descriptor's length, type code, flags, row, column, label, formula,
// plausibility text, symbol and definition type (not the reference).
QVTAPPL_API void ApplyDbdField(const DbdField& source, DField& field);

// The field array of one record type as a definition holds it at run time: n + 1
// fields, element 0 a default placeholder, element i descriptor field i.
QVTAPPL_API std::unique_ptr<DField[]> NewDbdFieldArray(const std::vector<DbdField>& fields);

// The descriptor's key-field table for a new mask (whose key text is empty): key count
// keys, key i starting at element keyFields[i - 1] of the array (null for index 0). A
// descriptor without a key block leaves the table empty.
// `field` answers element i of the descriptor's key record type's array (the array need
// not be contiguous: a designer document keeps its fields in a deque).
QVTAPPL_API void ApplyDbdKeys(const DbdDescriptor& descriptor, const std::function<DField*(std::int32_t)>& field,
                              MaskKeyTable& table);
// REQUIRES: array is the field array of the descriptor's key record type.
inline void ApplyDbdKeys(const DbdDescriptor& descriptor, DField* array, MaskKeyTable& table) {
  ApplyDbdKeys(descriptor, [array](std::int32_t i) { return &array[i]; }, table);
}
