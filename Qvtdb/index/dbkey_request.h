// DBKeyRequest: key bytes with a record position, the request through which the index
// searches, inserts and deletes. Its Compare tells the index how an entry stands to it:
// byte-wise up to the first zero byte; equal keys are ordered by record position, and a
// request with position 0 matches any position. Used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtcom/store/persistent.h"
#include "Qvtdb/export.h"

class QVTDB_API DBKeyRequest : public persistent {
 public:
  QVT_STORED_CLASS(DBKeyRequest)

  // No key bytes (length 0), position 0.
  DBKeyRequest();
  // n + 1 zero bytes of key, position 0. Throws QVTError for a negative n.
  explicit DBKeyRequest(std::int32_t keyLength);
  // Key length and bytes of the other request; position 0.
  DBKeyRequest(const DBKeyRequest& other);
  DBKeyRequest& operator=(const DBKeyRequest&) = delete;
  ~DBKeyRequest() override;

  // Stored form (text mode lines in brackets): ["DBKeyRequest"], key length, the key
  // bytes raw, the position as 64 bits, two reserved integers 0, ["End DBKeyRequest"].
  // Loading allocates the key bytes for the stored length.
  void serialize(persistent_store& store, direction dir) override;

  // The order of an index entry relative to this request: -1 the entry is less, 0 equal,
  // 1 greater. Keys compare byte-wise (unsigned) over the key length, stopping at a zero
  // byte (a length of 0: as zero-terminated texts); equal keys by record position unless
  // this request's position is 0. The tree hands over a copy of the stored key, zero-
  // filled to at least the key length, unless ComparesWithinKeyLength.
  virtual int Compare(const char* entryKey, std::int64_t entryPosition) const;
  // Whether Compare reads no byte of entryKey behind the key length, so that a stored key
  // at least as long serves in place. False unless a class says so.
  virtual bool ComparesWithinKeyLength() const { return false; }

  // The comparisons of one index operation, which compares the same request with many
  // entries: the index calls PrepareComparisons once the operation has taken the request,
  // then ComparePrepared for each entry, which gives Compare's order for the key bytes as
  // they were when prepared. A class may do its own key's side of the comparison there,
  // once for all of them. By default nothing is prepared and ComparePrepared is Compare.
  // REQUIRES: ComparePrepared follows a PrepareComparisons of the same operation.
  virtual void PrepareComparisons() const {}
  virtual int ComparePrepared(const char* entryKey, std::int64_t entryPosition) const {
    return Compare(entryKey, entryPosition);
  }
  // The prepared order's first part as one number, which the index compares in its own
  // loop without a call through the request for most entries: `of` turns the entry key's
  // bytes from `offset` into a word that orders as ComparePrepared does wherever the word
  // is not 0 and differs from `mine`; a word of 0, or equal to `mine`, leaves the order to
  // ComparePrepared. `of` reads only bytes within the key length. Asked once per
  // operation, after PrepareComparisons; by default there is none (`of` null).
  // `whole`: the word is the whole order of the keys, so that an entry whose word (not 0)
  // equals `mine` has this request's key, and ComparePrepared would give the order of the
  // positions alone (ComparePositions).
  struct LeadWord {
    std::uint64_t (*of)(const char* field) = nullptr;
    std::int32_t offset = 0;
    std::uint64_t mine = 0;
    bool whole = false;
  };
  virtual LeadWord PreparedLead() const { return {}; }

  std::int64_t Position() const { return position_; }
  void SetPosition(std::int64_t position) { position_ = position; }
  // key length + 1 bytes, the last one 0.
  char* KeyBytes() { return key_.get(); }
  const char* KeyBytes() const { return key_.get(); }
  std::int32_t KeyLength() const { return keyLength_; }

 protected:
  // Frees the key bytes and allocates n + 1 zero bytes. Throws QVTError for a negative n.
  void AllocKeyBytes(std::int32_t n);
  // The record positions' part of Compare: 0 when this position is 0 or both are equal.
  int ComparePositions(std::int64_t entryPosition) const;

 private:
  std::int64_t position_ = 0;
  std::unique_ptr<char[]> key_;
  std::int32_t keyLength_ = 0;
};
