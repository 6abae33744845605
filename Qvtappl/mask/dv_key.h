// QVTDVKey: the key value that the script language's database statements use: up to 20
// fields of a mask in key order and their values laid end to end (each field takes its
// length in bytes). Keys of previous-generation tables hold the fields' key texts in the
// OEM code page and compare byte by byte; other keys compare field by field by type.
// A key points at fields it does not own; it is used by one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtcom/base/sstring.h"

class DField;
class DocApplication;
class KeyMask;
class QVTMaskKey;

class QVTAPPL_API QVTDVKey {
 public:
  static constexpr std::int32_t kMaxFields = 20;

  // No bytes, length 0, no fields, flag 0.
  QVTDVKey();
  // Its own copy of the bytes, the same fields, count and flag.
  QVTDVKey(const QVTDVKey& other);
  QVTDVKey& operator=(const QVTDVKey& other);
  // The chain from start through the mask's selected record type by the flag bits
  // (each next field while the one before has a bit); bytes zeroed, not filled. Throws
  // QVTError for a chain of more than kMaxFields fields. REQUIRES: start is not null.
  QVTDVKey(const KeyMask& layout, DField* start, std::uint32_t flagMask);
  // The fields named by a text of symbols separated by commas, each looked up in the
  // application for record type 0; bytes zeroed, not filled. Throws QVTError "Symbol
  // nicht gefunden" for a symbol that names no field of a mask (a program global cannot
  // be part of a key) and QVTError for more than kMaxFields symbols.
  QVTDVKey(DocApplication& application, const char* description);
  // Key path n of the mask: the mask's previous-generation flag; n checked with the key
  // table's GetKeyField (whose QVTError ends the process); record type 0 selected; the
  // fields of line n of the key text unless it is marked "n"; bytes filled (Mount).
  // Throws QVTError "Symbol nicht gefunden" for an unknown symbol and QVTError for more
  // than kMaxFields fields.
  QVTDVKey(KeyMask& mask, std::int32_t n);
  ~QVTDVKey();

  // Fills the bytes from the fields' current values: each field's value, or in the
  // previous generation's form its key text (every field but the last padded).
  void Mount();

  // Negative, 0 or positive as the other key sorts before, equal to or after this one.
  // Previous generation's form: byte by byte over the key length (to the first zero when
  // it is 0). Otherwise field by field over each field's part: numbers as numbers, dates
  // as dates, texts in the German collation, yes/no by the first byte; other classes
  // take no part.
  int Compare(const QVTDVKey& other) const;

  std::int32_t GetKeyLen() const { return keyLength_; }
  // The key bytes as a value string of key length; returns the key length.
  std::int32_t GetKeyData(SString& value) const;
  // Copies at most key length bytes of the string into the key.
  void SetKeyData(const SString& value);

  // The key bytes (key length + 1, the last one 0); null for an empty key.
  const char* GetKey() const { return bytes_.empty() ? nullptr : bytes_.data(); }
  std::int32_t FieldCount() const { return fieldCount_; }
  // REQUIRES: 0 <= i < FieldCount().
  DField* Field(std::int32_t i) const { return fields_[static_cast<std::size_t>(i)]; }
  bool IsPreviousGeneration() const { return (previousGeneration_ & 1) != 0; }
  void SetPreviousGeneration(bool on) { previousGeneration_ = on ? 1 : 0; }

 protected:
  // The previous generation's Mount.
  void Mount511();

 private:
  friend class QVTMaskKey;

  // Takes the fields and their summed length; throws QVTError beyond kMaxFields.
  void SetFields(const std::vector<DField*>& fields, const char* what);
  // Zeroes the key part at offset and writes the fields' parts into it.
  void MountAt(std::size_t offset, bool previousGeneration);
  // The typed or byte comparison of two key parts, each of this key's length.
  int CompareParts(const char* mine, const char* others) const;

  std::vector<char> bytes_;  // key length + 1 bytes (a mask key's: its prefix first)
  std::int32_t keyLength_ = 0;
  std::array<DField*, kMaxFields> fields_{};
  std::int32_t fieldCount_ = 0;
  std::uint32_t previousGeneration_ = 0;  // bit 0
};
