// QVTKey: the definition of a key path: which fields of the record form the key (by field
// number within the record type, linked to the table's field objects when the table is
// open), how long the key is (at most kMaxKeyLength bytes; longer definitions are
// refused when they are made), how it compares (flags), and the key's buffers: the key
// value as last read and the current key value. Its own request (a QVTDBKey pointing back
// to it) drives the key path of the index. Used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtcom/store/persistent.h"
#include "Qvtdb/export.h"
#include "Qvtdb/fields/qvtdbkey.h"
#include "Qvtdb/index/key_limits.h"

class DBField;
class KeyPath;
struct LockOwner;

// Key flags.
inline constexpr std::int32_t kKeyIgnoreCase = 1;   // texts compare ignoring case
inline constexpr std::int32_t kKeyDescending = 2;   // keys descend; positions still ascend
inline constexpr std::int32_t kKeyByteOrdered = 8;  // previous generation's byte-wise keys

class QVTDB_API QVTKey : public persistent {
 public:
  QVT_STORED_CLASS(QVTKey)

  // No fields, key length 0, flags 0, no buffers; the request is empty.
  QVTKey();
  // Number of fields, flags and field numbers of the other key, prepared with its key
  // length and owner (AllocKeyBuffers); its key buffers and field links when it has them.
  QVTKey(const QVTKey& other);
  QVTKey& operator=(const QVTKey&) = delete;
  ~QVTKey() override;

  // Stored form: ["QVTKey"], number of fields, key length, flags, one integer per field
  // number, two reserved integers 0, ["End QVTKey"] (text mode lines in brackets).
  // Loading refuses a key longer than kMaxKeyLength bytes and leaves the key unbound:
  // no buffers, no field links, an empty request.
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // Stores the number of fields and the flags and makes a field-number table of that
  // size (numbers 0). Throws QVTError for a negative count or more than kMaxKeyFields.
  void Alloc(std::int32_t fieldCount, std::int32_t flags);
  // Sets the key length of a definition being built. Throws QVTError when it is negative
  // or above kMaxKeyLength. Key buffers that exist are made again for the new length
  // (AllocKeyBuffers), so the fields must then be linked again.
  void SetKeyLength(std::int32_t keyLength);
  void SetFlags(std::int32_t flags) { flags_ = flags; }
  // REQUIRES: 0 <= j < FieldCount().
  void SetFieldNumber(std::int32_t j, std::int32_t number);
  std::int32_t FieldNumber(std::int32_t j) const;

  // Prepares the key for use: drops the field links and key buffers, makes an empty field
  // link table, stores key length and owner, resets the request to the key length with
  // this definition, and makes both key buffers (key length + 1 zero bytes). Throws
  // QVTError when the key length is negative or above kMaxKeyLength.
  void AllocKeyBuffers(std::int32_t keyLength, LockOwner* owner);

  // Links the key's fields to a record type's field table (fieldCount + 1 fields, field 0
  // unused, stepped by the SizeOf of its objects): the j-th link becomes field
  // FieldNumber(j). Throws QVTError, linking nothing, when a number lies outside 1 to
  // fieldCount or the fields are longer together than the key.
  void LinkFields(DBField* fields, std::int32_t fieldCount);
  // The j-th linked field; null when the key is not linked or j is out of range. Inline:
  // every key comparison asks it for each key field.
  DBField* Field(std::int32_t j) const {
    if (!linked_ || j < 0 || static_cast<std::size_t>(j) >= fieldLinks_.size()) return nullptr;
    return fieldLinks_[static_cast<std::size_t>(j)];
  }
  // The linked fields, FieldCount() of them in key order; null when the key is not linked.
  DBField* const* LinkedFields() const { return linked_ ? fieldLinks_.data() : nullptr; }
  // True once LinkFields succeeded (or when the key has no fields at all).
  bool IsLinked() const { return linked_ || fieldCount_ == 0; }

  std::int32_t FieldCount() const { return fieldCount_; }
  std::int32_t KeyLength() const { return keyLength_; }
  std::int32_t Flags() const { return flags_; }
  bool IgnoresCase() const { return (flags_ & kKeyIgnoreCase) != 0; }
  bool IsDescending() const { return (flags_ & kKeyDescending) != 0; }
  bool IsByteOrdered() const { return (flags_ & kKeyByteOrdered) != 0; }
  LockOwner* Owner() const { return owner_; }

  // The key buffers (key length + 1 bytes); null before AllocKeyBuffers.
  char* OldKey() { return oldKey_.get(); }  // the key value as last read or written
  char* AktKey() { return aktKey_.get(); }  // the current key value

  KeyPath* Path() const { return path_; }
  void SetPath(KeyPath* path) { path_ = path; }
  // The key's own request, bound to this definition.
  QVTDBKey& Request() { return request_; }

  // Two definitions differ when their number of fields, flags or key length differ.
  friend bool operator==(const QVTKey& a, const QVTKey& b) {
    return a.fieldCount_ == b.fieldCount_ && a.flags_ == b.flags_ && a.keyLength_ == b.keyLength_;
  }

 private:
  void DropBinding();

  std::vector<DBField*> fieldLinks_;  // one per key field once prepared; not owned
  bool linked_ = false;  // then fieldLinks_ holds fieldCount_ fields, none null
  std::vector<std::int32_t> fieldNumbers_;  // field numbers within the record type
  std::int32_t fieldCount_ = 0;
  std::int32_t keyLength_ = 0;
  std::int32_t flags_ = 0;
  LockOwner* owner_ = nullptr;  // not owned
  std::unique_ptr<char[]> oldKey_;
  std::unique_ptr<char[]> aktKey_;
  KeyPath* path_ = nullptr;  // set by the table that opens the index
  QVTDBKey request_;
};
