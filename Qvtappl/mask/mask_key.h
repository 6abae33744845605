// QVTMaskKey: the key value with which a mask reads a key path: a script key's fields
// and bytes, the record position handed to the read (0 = none), and an optional prefix,
// the full value of a previous key laid before the key's own part. Keys point at fields
// and at their previous key without owning them; a key is used by one thread at a time.
#pragma once

#include <cstdint>

#include "Qvtappl/mask/dv_key.h"
#include "Qvtappl/export.h"

class DField;
class KeyMask;

class QVTAPPL_API QVTMaskKey {
 public:
  // Empty key: prefix 0, position 0, no fields.
  QVTMaskKey();
  // A copy of the script key; first and current field are its first field.
  explicit QVTMaskKey(const QVTDVKey& scriptKey);
  // Key path n of the mask (QVTDVKey (mask, n)).
  QVTMaskKey(KeyMask& mask, std::int32_t n);
  // An empty key in the mask's key form, then Set (start, flagMask, previous).
  QVTMaskKey(const KeyMask& mask, DField* start, std::uint32_t flagMask,
             const QVTMaskKey* previous);
  // A full copy: prefix and key bytes, fields, position, flag mask and previous key.
  QVTMaskKey(const QVTMaskKey& other);
  QVTMaskKey& operator=(const QVTMaskKey& other);
  ~QVTMaskKey();

  // Position 0; start, flag mask and previous key stored; the prefix is the previous
  // key's full value (none without one); the key's fields are the chain from start by the
  // flag mask (through the mask's fields when the key has a mask, else start alone), and
  // their values (key texts in the previous generation's form) follow the prefix. Throws
  // QVTError for a chain of more than QVTDVKey::kMaxFields fields.
  // REQUIRES: start is not null.
  void Set(DField* start, std::uint32_t flagMask, const QVTMaskKey* previous);
  // Position 0; the key's bytes := GetLen () bytes of raw.
  void Set(const char* raw);

  // With fields on both sides the script keys' comparison (other against this) of the
  // prefixes and then the key parts; otherwise the bytes compared unsigned: -1 when this
  // key's first differing byte is the smaller, 1 when it is the larger, 0 when equal.
  int Compare(const QVTMaskKey& other) const;

  // Copies the key part (after the prefix) back into fields and returns the current
  // field. With start: from start, field after field through the mask's fields, each
  // taking its part while the field just filled has a bit of the flag mask and the parts
  // taken are shorter than the key; a part that would end beyond the key is not taken.
  // Without start: each of the key's fields takes its part.
  DField* Key2Fields(DField* start, std::uint32_t flagMask);

  // Prefix length + key length.
  std::int32_t GetLen() const { return prefixLength_ + key_.GetKeyLen(); }
  // The bytes: prefix, then the key's own part, then a zero; null for an empty key.
  const char* GetKey() const { return key_.GetKey(); }
  const QVTDVKey& Key() const { return key_; }
  std::int32_t PrefixLength() const { return prefixLength_; }
  DField* FirstField() const { return firstField_; }
  DField* CurrentField() const { return currentField_; }
  std::uint32_t FlagMask() const { return flagMask_; }
  const QVTMaskKey* PreviousKey() const { return previous_; }
  std::int64_t Position() const { return position_; }
  void SetPosition(std::int64_t position) { position_ = position; }

 private:
  QVTDVKey key_;
  std::int32_t prefixLength_ = 0;
  DField* firstField_ = nullptr;
  DField* currentField_ = nullptr;
  std::int64_t position_ = 0;
  std::uint32_t flagMask_ = 0;
  const QVTMaskKey* previous_ = nullptr;  // not owned
  const KeyMask* layout_ = nullptr;       // the mask whose fields chains walk; not owned
};
