// TableJournal: the rollback journal of a table's files, "<base>.JNL" beside the record file
// (format: docs/table_journal.md). A writer that is killed in the middle of a change leaves
// the record and index files half changed; the journal holds the earlier bytes of every
// region the change overwrote, and the next process that takes the table's locks puts them
// back, so that the others go on with the table as it was before the change, without a
// reopen. The journal groups the record file's header lock and the index file's directory
// lock (both byte 0 of their file): a journal transaction runs from the first of them that
// this object takes to the last release, and keeps every lock it took until then.
// Thread safety: used by the one thread that uses the table's files.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/file_handle.h"
#include "platform/files/file.h"
#include "platform/files/file_mapping.h"
#include "platform/files/file_view.h"

class LFile;

namespace qvtdb {

class QVTDB_API TableJournal final : public FileWriteObserver {
 public:
  // The journal's name for a table whose files are named "<base>.REL" and "<base>.IDX".
  static SString PathFor(const SString& base);
  // The folder a table's file lies in, as the platform opens it (a path from the
  // installation may carry Windows separators and letter case), with its separator; empty
  // for a name without a folder. The store's commit record goes there, and a journal looks
  // for a commit record named without a folder there.
  static SString FolderOf(const SString& path);

  // Opens (creating it when missing) the journal at `path` for the record file and, when
  // given, the index file, and attaches itself to both. Null when the journal cannot be
  // opened for writing: the files then work without one.
  static std::unique_ptr<TableJournal> Open(const SString& path, LFile* records, LFile* index);
  // Detaches from the files. Locks still held stay with the files' own lock owners (they
  // go when the files close), and an unfinished transaction stays in the journal.
  ~TableJournal();
  TableJournal(const TableJournal&) = delete;
  TableJournal& operator=(const TableJournal&) = delete;

  // Byte 0 of `file` (one of the two) for a transaction of it. The first lock of a journal
  // transaction looks for an unfinished transaction of another writer and rolls it back,
  // taking the other file's lock for it (the record file's before the index file's). A
  // lock wait that was given up returns its non-zero result and takes nothing.
  int Enter(LFile& file);
  // Ends one Enter. The last ends the journal transaction: the journal is marked finished,
  // then every lock is released. False when the journal could not be marked finished (the
  // change is then rolled back by the next process that takes the locks).
  bool Leave(LFile& file);
  // Rolls an unfinished transaction back now, when no journal transaction is running or
  // held.
  void Settle();

  // Bytes just read from `file` under its lock that may be overwritten in this journal
  // transaction (headers, the index directory): kept so that no read is needed later
  // (null bytes: the file holds them, and they are read when needed). Their part
  // [likelyLow, likelyHigh), which changes often, goes into the journal with the
  // transaction's first record, so that changing it later needs no journal write.
  void NoteImage(LFile& file, std::int64_t offset, const unsigned char* bytes, int n,
                 int likelyLow, int likelyHigh);
  // Journals the bytes that the write changes, unless they lie behind the file's end as
  // it was when the transaction began or are journaled already. Raises when the journal
  // cannot be written; the write then does not happen.
  void BeforeWrite(FileHandle& file, std::int64_t position, const void* src, int n) override;

  bool InTransaction() const { return depth_ > 0; }

  // ---- a store of several tables (store_unit.h) ----
  // This transaction belongs to the store `unit`, whose commit record is the file
  // `unitFile`: a process that finds it unfinished keeps its change when that file says
  // the store was committed, and rolls it back otherwise. Called inside the transaction,
  // before its first change.
  void JoinUnit(std::uint64_t unit, const SString& unitFile);
  // From now on the end of the outermost level leaves the journal unfinished and keeps
  // every lock: FinishHeld or RollBackHeld ends the transaction. Until then a new outermost
  // level goes on with the held transaction (a table of the store opened again).
  void Hold() { hold_ = true; }
  // Whether the held transaction changed anything.
  bool HeldChanges() const { return started_; }
  // Marks the held transaction finished and releases the locks; false when it could not be
  // marked (the next taker of the locks then decides by the store's commit record).
  bool FinishHeld();
  // Puts the held transaction's earlier bytes back and releases the locks.
  void RollBackHeld();
  // Whether the journal may hold an unfinished change, looked at without a system call:
  // true when its header is valid, and when the header cannot be viewed (then only a
  // lock tells). Asked before every read: a finished journal begins with zeros, and that
  // byte decides without a call.
  bool MayBeUnfinished() const {
    if (header_view_.mapped() && header_view_.data()[0] == 0 && !header_view_.Lost()) return false;
    return HeaderMayBeUnfinished();
  }

 private:
  static constexpr int kRecords = 0;
  static constexpr int kIndex = 1;

  // MayBeUnfinished of a header that does not begin with a zero.
  bool HeaderMayBeUnfinished() const;

  // A region written (or about to be) in this transaction: its bytes as the transaction
  // found them, and the part [low, high) of them that is in the journal.
  struct Region {
    int file = 0;
    std::int64_t offset = 0;
    int n = 0;
    std::vector<unsigned char> earlier;  // n bytes once fetched
    bool fetched = false;
    int low = 0;
    int high = 0;
    int likely_low = 0;  // journaled with the first record when not yet in the journal
    int likely_high = 0;
  };

  TableJournal(platform::File journal, SString path, LFile* records, LFile* index);

  int Which(const FileHandle& file) const;
  int LockFile(int which);
  void UnlockFile(int which);
  void ReleaseAll();
  int Begin(int which);
  bool IsHot();
  // Rolls an unfinished transaction back; one of a committed store is kept instead, unless
  // its own process takes it back (ownAbort).
  void RollBack(bool ownAbort = false);
  // Whether the store named in a journal's unit record (its commit record's path, or its
  // name beside this journal) was committed.
  bool UnitCommitted(const unsigned char* header, const std::vector<unsigned char>& unitFile) const;
  bool MarkFinished();
  void EndHold();
  Region* FindRegion(int which, std::int64_t offset, int n);
  Region& AddRegion(int which, std::int64_t offset, const unsigned char* bytes, int n);
  // Gives the region a likely part [low, high) (clamped to it).
  void SetLikely(Region& region, int low, int high);
  // The region's earlier bytes from a current cache buffer or the file.
  void Fetch(Region& region);
  // Frees the region's copy of its earlier bytes, once the journal holds all of them: a
  // long transaction that changes a large table keeps no copy of every page it changed.
  void ReleaseEarlier(Region& region);
  // Writes the earlier bytes [low, high) of the region into the journal, with the likely
  // parts of the other regions that are not yet in it. The region's earlier bytes are
  // inFile's, in place in its file's mapping, when not null; else its copy's.
  void Journal(Region& region, int low, int high, const unsigned char* inFile);
  void AppendRecord(const Region& region, int low, int high, const unsigned char* inFile);
  // The next n bytes of the records being built (in place in the journal's mapping, else
  // in record_), their contents left to the caller; valid until the next call.
  unsigned char* RecordSpace(std::size_t n);
  [[noreturn]] void Raise(const platform::FileStatus& status) const;
  // The journal's own reads and writes: copies through its mapping where it covers the
  // bytes (a write behind it first grows the journal ahead), else the file's calls.
  platform::FileStatus ReadJournal(std::int64_t at, void* dst, std::size_t n, std::size_t* got);
  platform::FileStatus WriteJournal(std::int64_t at, const void* src, std::size_t n);

  platform::File journal_;
  // The journal's header as every process sees it, looked at without a read; not mapped
  // when the file system cannot map it (the header is read then).
  platform::FileView header_view_;
  // The whole journal, for reads and writes without calls; the journal never shrinks.
  platform::FileMapping mapping_;
  SString path_;
  LFile* files_[2] = {nullptr, nullptr};
  // The index file's handle, which Which compares a written handle with at every write.
  const FileHandle* index_handle_ = nullptr;
  bool held_[2] = {false, false};
  int depth_ = 0;
  std::uint64_t transaction_ = 0;
  // Per transaction: the regions met, each file's end when it began (-1 unknown), where
  // the next record goes.
  std::vector<Region> regions_;  // the first region_count_ are this transaction's; the
  std::size_t region_count_ = 0;  // others keep their buffers for later ones
  // This transaction's regions by (file, offset, size), and those whose likely part is
  // not wholly in the journal yet (ascending): a long transaction meets thousands of
  // regions, and neither finding one nor journaling may walk them all. The first
  // kWalkedRegions are found by a walk (a transaction of one record meets about five, and
  // their map nodes cost more than the walk); the map holds all of them once there are
  // more. Those first regions also keep their copies' buffers from one transaction to the
  // next, so that a short transaction allocates nothing for its regions.
  static constexpr std::size_t kWalkedRegions = 16;
  struct RegionKey {
    int file;
    std::int64_t offset;
    int n;
    friend bool operator==(const RegionKey&, const RegionKey&) = default;
  };
  struct RegionKeyHash {
    std::size_t operator()(const RegionKey& key) const noexcept {
      return std::hash<std::int64_t>()(key.offset * 4 + key.file) ^
             (static_cast<std::size_t>(key.n) << 40);
    }
  };
  std::unordered_map<RegionKey, std::size_t, RegionKeyHash> region_index_;
  std::vector<std::size_t> likely_pending_;
  std::int64_t begin_end_[2] = {-1, -1};
  std::int64_t write_offset_ = 0;
  std::vector<unsigned char> record_;  // the records being written: their first record_size_
  std::size_t record_size_ = 0;         // bytes; the buffer is kept from one write to the next
  // Where the records being written go in the journal, and their place in its mapping while
  // they are built there (null: in record_).
  std::int64_t record_at_ = 0;
  unsigned char* in_place_ = nullptr;
  bool started_ = false;  // the header of this transaction is in the journal
  bool hold_ = false;     // the outermost end waits for FinishHeld or RollBackHeld
  std::uint64_t unit_ = 0;  // the store this transaction belongs to; 0: none
  SString unit_file_;
};

}  // namespace qvtdb
