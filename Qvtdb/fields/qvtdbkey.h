// QVTDBKey: a key value bound to its key definition (QVTKey), compared field by field by
// the fields' type classes: numbers as numbers, dates as dates, texts in the German
// collation, flags by their first byte. Byte-ordered definitions compare as DBKeyRequest
// does. Key objects that a table hands out are freed with TableKeys::DeleteDBKey.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"
#include "Qvtdb/index/dbkey_request.h"

class PreparedKeyOrder;
class QVTKey;

class QVTDB_API QVTDBKey : public DBKeyRequest {
 public:
  QVT_STORED_CLASS(QVTDBKey)

  // No key bytes, no definition.
  QVTDBKey();
  // Key length and bytes of the other key (position 0) and a private copy of its
  // definition, which this key owns.
  QVTDBKey(const QVTDBKey& other);
  QVTDBKey& operator=(const QVTDBKey&) = delete;
  // Frees an owned definition.
  ~QVTDBKey() override;

  // Stored form: the DBKeyRequest part, ["QVTDBKey"], the definition's QVTKey data
  // (without class header), two reserved integers 0, ["End QVTDBKey"] (text mode lines
  // in brackets). Loading makes a new definition that the key owns; its fields are not
  // linked.
  void serialize(persistent_store& store, direction dir) override;

  // The order of an index entry relative to this key (-1, 0, 1). Typed definitions
  // compare field by field while equal, each over its field length (fields of the binary,
  // variable-text and long-binary classes take no part; the highest value, all 0xFF,
  // sorts after every value of a text or flag field); key flag 1 compares texts ignoring
  // case, flag 2 reverses the order of keys. Equal keys are ordered by record position
  // (always ascending) as in DBKeyRequest. Without a definition, or with a byte-ordered
  // one (flag 8), exactly DBKeyRequest::Compare. Throws QVTError when a typed definition
  // has no linked fields. REQUIRES: entryKey is null or holds the key length bytes (as the
  // tree hands them over); typed fields read all of their bytes.
  int Compare(const char* entryKey, std::int64_t entryPosition) const override;
  // Whether Compare goes by the definition's fields (a definition that is not
  // byte-ordered), and the key part of that comparison on its own: the order of the key
  // bytes entryKey relative to mine (-1, 0, 1), so that two stored keys compare without
  // one being loaded into the request. CompareTypedKeys REQUIRES: ComparesTyped(), and
  // both hold the key length bytes.
  bool ComparesTyped() const;
  int CompareTypedKeys(const char* entryKey, const char* mine) const;
  // Field by field within the key length; byte-wise within it when it is above 0.
  bool ComparesWithinKeyLength() const override { return KeyLength() > 0; }
  // A typed definition's key prepared field by field (each field's own side of its
  // comparison done once), so that ComparePrepared does only the entry's side; Compare's
  // order. Without a typed definition, or one that the walk must decide itself, Compare.
  void PrepareComparisons() const override;
  int ComparePrepared(const char* entryKey, std::int64_t entryPosition) const override;
  // A number of up to eight bytes that leads an ascending typed order, as prepared.
  LeadWord PreparedLead() const override;

  // Copies key length bytes of keyBytes and sets the position.
  void Set(const char* keyBytes, std::int64_t position);
  // Frees the key bytes and allocates n + 1 zero bytes.
  void AllocKey(std::int32_t n) {
    AllocKeyBytes(n);
    prepared_ = false;
  }
  // Frees an owned definition, allocates the key bytes for keyLength and points to the
  // definition without owning it.
  void SetDefinition(std::int32_t keyLength, QVTKey* definition);
  // Replaces the definition by a private copy of the other key's definition (none when
  // it has none).
  void CopyDefinition(const QVTDBKey& other);
  QVTKey* Definition() const { return definition_; }
  bool OwnsDefinition() const { return ownsDefinition_; }

  // The key as display text: each key field's value up to its zero (fields of codes 13, 14
  // and 15 skipped), padded with blanks to its length (LBound), the last field's value
  // without trailing blanks. Throws QVTError when the definition has no linked fields.
  SString GetKeyString() const;

 private:
  void DropDefinition();
  // Compare against an entry of zero bytes (an entry key of null), out of line.
  [[gnu::noinline]] int CompareNoEntry(std::int64_t entryPosition) const;

  bool ownsDefinition_ = false;
  QVTKey* definition_ = nullptr;
  // The key as PrepareComparisons left it; prepared_ while it is the one to compare with.
  mutable std::unique_ptr<PreparedKeyOrder> preparedOrder_;
  mutable bool prepared_ = false;
};
