// MaskKeyTable: a mask's key-field table, the first field of each of its key paths as its
// definition's key text names them. Keys marked "n" in the key text take no entry, so
// entry n is the n-th entered key. The table points into the mask's fields and owns none.
#pragma once

#include <cstdint>
#include <vector>

#include "Qvtappl/export.h"

class DField;
class KeyMask;

class QVTAPPL_API MaskKeyTable {
 public:
  // Rebuilds the table from the mask's key text: record type 0 is selected, and each of
  // the first key-count lines not marked "n" enters the field of its first symbol (null
  // when the symbol is unknown). Afterwards the key count is the number entered.
  void InitKeyfields(KeyMask& mask);

  // An empty table for count keys (entries 1 to count null), for a definition that is
  // being built field by field. A negative count is taken as 0.
  void Reset(std::int32_t count);
  // REQUIRES: 1 <= n <= KeyCount().
  void SetKeyField(std::int32_t n, DField* field);

  // The first field of key n. A fatal error (FatalError, fatal_error.h) "GETKEYFIELD:
  // keine Datei" when the mask's table is not open and "GETKEYFIELD: Datei <name> falscher
  // Schlüssel <n>" when n is not between 1 and the key count.
  DField* GetKeyField(const KeyMask& mask, std::int32_t n) const;
  // The number of the key that starts with the field, 0 when none does.
  std::int32_t IsKeyField(const DField* field) const;

  std::int32_t KeyCount() const { return count_; }

 private:
  std::int32_t count_ = 0;
  std::vector<DField*> fields_;  // entries 1 to count_; at least three entries
};
