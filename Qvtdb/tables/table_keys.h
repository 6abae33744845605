// TableKeys: a table's key paths as the record buffer sees them: the key definitions
// (QVTKey, entry 0 and one per key path), the key bytes built from the buffer's fields in
// one work area, the current and as-read key values of each path, their comparison, and
// the lower and upper bound of a sequential read. The key fields point into the record
// buffer (record_buffer.h); the key buffers carry the table's lock owner.
//
// A read leaves most key values to be built when first asked, from its copy of the
// record's key bytes: every reader and writer of a table's current and as-read key values
// goes through these members, never through the QVTKey's own buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
  // Path k's current / as-read key value (key length + 1 bytes), built first when the
  // read left it to be built; null for a k out of range or before the keys are linked.
  char* GetAktKey(int k);
  char* GetOldKey(int k);

  // The previous generation's key text of one field, in a per-thread buffer that the
  // next call overwrites.
  static char* buildkeyfield(DBFieldBase* field, int pad);
  // Key path k's key bytes from the record buffer, in the key work area.
  char* BuildKey(int k);
  // The keys built from the buffer, as a read left it, become every path's current and
  // as-read key. Most are built only when first asked, from a copy of their fields' bytes
  // taken now, so that a read pays for the keys it uses.
  void RememberKeys();
  // Path k's current key built from the buffer as it is now (a write's or delete's key);
  // its as-read key stays what it was.
  char* BuildCurrentKey(int k);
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

  // Key values the last read left to be built (RememberKeys): bit k for path k's current
  // (akt_pending_) and as-read (old_pending_) value. Paths from 64 on are built at once.
  static constexpr int kMaxPendingPath = 63;
  static std::uint64_t PathBit(int k) { return std::uint64_t{1} << k; }
  std::uint64_t akt_pending_ = 0;
  std::uint64_t old_pending_ = 0;
  // Which paths a read may leave pending, and the span of their fields' bytes in the
  // record buffer, learnt once for the buffer's places (RecordBuffer::PlacesGeneration).
  struct CopyPlan {
    bool known = false;
    std::uint32_t generation = 0;
    const char* record = nullptr;
    std::uint64_t paths = 0;      // bit k: path k is built from the copy
    bool others = false;          // some path is built at once
    std::size_t from = 0;         // the span's offset in the record buffer
    std::size_t length = 0;
    // A field's bytes in the copy and their place in the key, as BuildKey walks them:
    // each copied path's from pieces[first[k]] to pieces[first[k + 1]].
    struct Piece {
      std::size_t at = 0;
      std::size_t length = 0;
      std::size_t position = 0;
    };
    std::vector<Piece> pieces;
    std::vector<std::size_t> first;
  } plan_;
  // The record's bytes of the plan's span, as read.
  std::unique_ptr<char[]> as_read_;
  std::size_t as_read_capacity_ = 0;
  void LearnCopyPlan();
  // Whether key's value may be built later from a copy of the record buffer: its fields
  // lie in the buffer; [*low, *high) (offsets in it) is then widened to their bytes, and
  // their pieces (at: offsets in the buffer) are added to the plan.
  bool BuildsFromCopy(QVTKey& key, std::size_t* low, std::size_t* high);
  // BuildKey's walk over path k's fields, taken from the copy: visit(position, value, n)
  // for each field with its place in the key and its bytes up to the first zero, all
  // within `length`, the key length as it is now (a length set anew since the read bounds
  // the bytes). A visit answering false ends the walk, which then answers false.
  template <typename Visit>
  bool WalkAsRead(int k, std::size_t length, Visit visit) const;
  // Path k's key value as BuildKey gave it when the record was read, from the copy.
  void BuildAsRead(int k, char* out) const;
  // Whether that value is the key length bytes at `bytes`, without building it.
  bool AsReadKeyIs(int k, const char* bytes) const;
  // Path k's key bytes `bytes`, built from the copy as read first while its bit in
  // `pending` says so.
  char* Settled(int k, char* bytes, std::uint64_t* pending);
  char* AktOf(int k);
  char* OldOf(int k);
  void ForgetPending() {
    akt_pending_ = old_pending_ = 0;
    plan_.known = false;
  }
};
