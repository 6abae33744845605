// TableKeys: a table's key paths as the record buffer sees them: the key definitions
// (QVTKey, entry 0 and one per key path), the key bytes built from the buffer's fields in
// one work area, the current and as-read key values of each path, their comparison, and
// the lower and upper bound of a sequential read. The key fields point into the record
// buffer (record_buffer.h); the key buffers carry the table's lock owner.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/fields/qvtdbkey.h"
#include "Qvtdb/fields/qvtkey.h"
#include "Qvtdb/index/key_limits.h"

class RecordBuffer;
struct LockOwner;

class QVTDB_API TableKeys {
 public:
  TableKeys(const RecordBuffer& buffer, LockOwner& owner) : buffer_(buffer), owner_(owner) {}
  TableKeys(const TableKeys&) = delete;
  TableKeys& operator=(const TableKeys&) = delete;

  // n + 1 empty key definitions; key path count n.
  void AllocKeys(int n);
  int KeyCount() const { return key_count_; }
  bool HasKeys() const { return keys_ != nullptr; }
  // Key definition k (0 to the key path count). REQUIRES: k in range.
  QVTKey& Key(int k) { return keys_[k]; }
  const QVTKey& Key(int k) const { return keys_[k]; }
  // Exchanges the key definitions with other's (a loaded definition taking this one's place).
  void Swap(TableKeys& other);
  // Gives every key definition its buffers and links its fields to the current record type.
  void LinkKeyFields();

  int SubKeyCount(int k) const;
  int GetKeylen(int k) const;
  char* GetAktKey(int k);
  char* GetOldKey(int k);

  // The previous generation's key text of one field, in a per-thread buffer that the
  // next call overwrites.
  static char* buildkeyfield(DBFieldBase* field, int pad);
  // Key path k's key bytes from the record buffer, in the key work area.
  char* BuildKey(int k);
  // The keys built from the buffer become every path's current and as-read key.
  void RememberKeys();
  // Every path's current key, just built from the buffer (a write builds them all),
  // becomes its as-read key too: RememberKeys without building them again.
  void RememberCurrentKeys();
  // Whether the record read (its remembered keys) has the key of key path k's entry.
  bool RecordHasEntryKey(int k);
  void ClearOldKeys();
  // Key values of path k (the current / as-read key), owned by the caller.
  QVTDBKey* MakeAktDBKey(int k);
  QVTDBKey* MakeOldDBKey(int k);
  static void DeleteDBKey(QVTDBKey* key);
  // The key built from the buffer against the as-read key of path k: 0 when unchanged.
  int KeyChange(int k);
  // The key fields' values of path k, trimmed and joined by "/".
  SString GetDisplayKey(int k);
  SString KeySymbol(int k, int j);

  // The bounds of a sequential read (copies linked to the current record type), or null.
  void SetBounds(const QVTDBKey* minimum, const QVTDBKey* maximum);
  const QVTDBKey* Minimum() const { return minimum_key_.get(); }
  const QVTDBKey* Maximum() const { return maximum_key_.get(); }

 private:
  const RecordBuffer& buffer_;
  LockOwner& owner_;
  std::int32_t key_count_ = 0;
  std::unique_ptr<QVTKey[]> keys_;  // key_count_ + 1
  std::unique_ptr<QVTDBKey> minimum_key_;
  std::unique_ptr<QVTDBKey> maximum_key_;
  char key_work_area_[kMaxKeyLength + 4] = {};
};
