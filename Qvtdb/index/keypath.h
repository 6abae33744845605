// KeyPath: one named B-tree of an index file (IsamFile). Entries are (key bytes, record
// position) pairs in ascending order; equal keys are kept in ascending record position.
// The tree does not know the keys' layout: every operation takes a request (DBKeyRequest or
// a derived key) that holds the key and position looked for and compares itself with the
// entries. Every operation holds the index file's directory lock from start to end, so it
// sees a consistent tree even while other processes change it; a position kept between
// operations is found again by searching when the path changed meanwhile.
// Thread safety: one KeyPath is used by one thread at a time (its table serialises).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/engine_messages.h"
#include "Qvtdb/export.h"
#include "Qvtdb/files/lock_owner.h"
#include "Qvtdb/index/dbkey_request.h"
#include "Qvtdb/index/isam_format.h"
#include "Qvtdb/index/isam_page.h"

class IsamFile;
struct LFileCacheBuffer;

// Final: nothing derives from it, so its calls of its own virtual members are direct calls,
// inlined where the body is at hand, not guesses with a check of the object's table.
class QVTDB_API KeyPath final {
 public:
  // Results of Search, Next, Insert and Delete.
  static constexpr int kFound = 0;        // Search: exact (or the first entry of the key)
  static constexpr int kGreater = 1;      // Search: on the next greater entry; Next: at the start
  static constexpr int kNoGreater = -1;   // Search: no entry is greater; Next: at the end
  static constexpr int kEmpty = 20;       // the path holds no entry
  static constexpr int kNoPosition = 21;  // Next: nothing was found before
  static constexpr int kMissing = 1;      // Delete: no such entry

  // Finds the path `name` (its first 16 characters) in the directory of `file`, or
  // registers it with fixed key length keyLength (0: keys of variable length). The
  // directory's key length holds for a path that exists. Raises QVTLFileError IS_PATH 52
  // for a key length outside 0..128 or a page size too small for the path's keys
  // (qvtdb::isam_format::MinPageSize), IS_PATH 104 without a file; errors of FindPath/AddPath.
  KeyPath(IsamFile* file, int keyLength, const char* name, const LockOwner* owner);
  // Leaves the index file's list of paths. Writes nothing: every operation has published
  // its changes when it returned.
  virtual ~KeyPath();
  KeyPath(const KeyPath&) = delete;
  KeyPath& operator=(const KeyPath&) = delete;

  // Positions on the first entry not less than (request key, request position) and copies
  // its key bytes and position into the request: kFound (equal; with request position 0
  // the key's entry of lowest position), kGreater, kNoGreater (no position afterwards,
  // the request unchanged) or kEmpty (request position set to 0).
  int Search(DBKeyRequest& request, const LockOwner* owner);
  // Moves to the following (backwards 0) or preceding entry and copies it into the
  // request: 0, kNoGreater at the end, kGreater at the start, kEmpty, kNoPosition; on any
  // result but 0 the request position becomes 0 and the path has no position. When the
  // path changed since the last step, the request's key and position (the entry returned
  // last) are searched again; when that entry is gone, the entry that follows it (or
  // precedes it, backwards) is returned.
  int Next(DBKeyRequest& request, const LockOwner* owner, int backwards);
  // After a Next that moved: the record positions of the entries that the next steps in
  // the same direction will return from the same leaf (within kReadAhead steps, nearest
  // first), so that a scan can ask for their records before it reads them; those that
  // steps before named already are left out. Along a leaf they come in batches: a step
  // names nothing while at least kReadAhead / 2 entries ahead of it are named, else those
  // up to kReadAhead steps ahead. A hint only: the path may change before those steps.
  // Empty after every other operation.
  static constexpr int kReadAhead = 12;
  std::span<const std::int64_t> Upcoming() const {
    return {upcoming_.data(), static_cast<std::size_t>(upcoming_count_)};
  }
  // Inserts (request key, request position); 0, also when exactly that entry exists.
  virtual int Insert(DBKeyRequest& request, const LockOwner* owner);
  // Deletes exactly (request key, request position): 0, or kMissing.
  // After Insert and Delete the path stands at the request's entry: Next goes on from
  // there.
  int Delete(DBKeyRequest& request, const LockOwner* owner);

  // Fills an empty path at once with `count` entries in ascending order (as the requests
  // that search the path compare them, equal keys by ascending position): entry i's key
  // is the keyLength bytes at keys + i * stride, its record position positions[i]. The
  // tree is built bottom-up, every page written once and filled to about nine tenths, so
  // later inserts find room before they split. 0, or kNotEmpty with nothing changed when
  // the path holds entries. Raises IS_INSERT 52 for a key length outside 0..128.
  static constexpr int kNotEmpty = 23;
  int LoadSorted(const char* keys, std::size_t stride, int keyLength,
                 const std::int64_t* positions, std::int64_t count, const LockOwner* owner);

  const std::string& Name() const { return name_; }
  int KeyLength() const { return shape_.fixed_key_length; }
  int PageSize() const { return shape_.page_size; }
  IsamFile* File() const { return file_; }
  int Depth() const { return static_cast<int>(stack_.size()); }

  // --- checks (tests and maintenance) -------------------------------------------------
  struct IndexEntry {
    std::string key;  // the stored key bytes
    std::int64_t position = 0;
    friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
  };
  struct TreeCheck {
    std::string problem;  // empty when the tree is sound
    std::int64_t entries = 0;
    int height = 0;  // pages on a path from the root to a leaf
    std::int64_t pages = 0;
    double fill = 0;  // bytes used by entries / bytes the pages offer
    bool ok() const { return problem.empty(); }
  };
  // Walks the whole tree under the directory lock and checks: every page readable and
  // sound, all leaves at one depth below the frame limit, no empty page but an empty
  // root, every page reached once and none on the free list, the entries in ascending
  // order by probe's comparison (probe is loaded with each entry in turn, so it must
  // compare as the requests that built the tree do), and the directory's entry count.
  // Appends the entries in order to `entries` when given.
  TreeCheck CheckTree(DBKeyRequest& probe, const LockOwner* owner,
                      std::vector<IndexEntry>* entries = nullptr);

 protected:
  // Locks the directory for operation; true when the path changed since this object
  // last looked.
  virtual bool LockPath(int operation, const LockOwner* owner);
  // Publishes a change of the path (raises the directory change counter) and unlocks.
  virtual void UnlockPath(const LockOwner* owner);
  // Reads the current page into the page buffer and checks it (IS_READ 100 when damaged).
  // False only inside ReadWithoutLock, for a page the cache does not hold: the search and
  // step functions then return kNotCached, and the locked run reads the page.
  // A descent names the page it came from (its cache buffer, or null) and the child's
  // number in it, so that the child is found through the parent's link when cached.
  [[nodiscard]] bool VisitPage(const LockOwner* owner, LFileCacheBuffer* parent = nullptr,
                               int link = 0);
  // Asks for the visited page's lines and its children's links before a bisection.
  void PrefetchForSearch() const;
  // VisitPage in the operations under the lock, which always get the page.
  virtual void ReadPage(const LockOwner* owner);
  // Writes a page image at the current page position.
  virtual void WritePage(const unsigned char* image);
  // Order of the current entry relative to the request (and the work entry's position):
  // -1 less, 0 equal, 1 greater. Sets entry_key_equal_.
  virtual int CompareEntry(const DBKeyRequest& request);
  // Copies the current entry's key (request key length bytes, zero-filled) and position.
  virtual void GetEntry(DBKeyRequest& request);
  // Result of the search and step functions inside ReadWithoutLock when a page they need
  // is not in the cache (a miss is common, so it is no exception).
  static constexpr int kNotCached = 22;
  // Loads the work entry from the request and descends from the root: kFound, kGreater
  // (on the first greater entry of a leaf), kNoGreater (past the last entry of a leaf),
  // kEmpty; kNotCached.
  virtual int StartSearch(const DBKeyRequest& request, const LockOwner* owner);
  virtual int Descend(const DBKeyRequest& request, const LockOwner* owner);
  // In-order successor / predecessor: 0, kNoGreater / kGreater when there is none (the
  // stack is then empty), kNoPosition without a position; kNotCached.
  virtual int NextEntry(const LockOwner* owner);
  virtual int PrevEntry(const LockOwner* owner);
  // Adds delta to the path's entry count (and raises its change counter).
  virtual void CountKeys(int delta);
  // Inserts the work entry with this left child before the current entry, splitting
  // upwards as far as needed.
  virtual void InsertEntry(std::int64_t left, const LockOwner* owner);
  // Deletes the current entry (the request's) and rebalances.
  virtual void DeleteEntry(const DBKeyRequest& request, const LockOwner* owner);
  // Makes a new root page holding only the work entry; clears the stack.
  virtual void NewRoot(std::int64_t left, std::int64_t rightmost);
  void ClearStack() { stack_.clear(); }
  // Saves (page, index) as a frame; IS_PUSH 102 when the depth would reach 30. In line: a
  // descent pushes a frame at every level.
  void Push() {
    if (static_cast<int>(stack_.size()) + 1 >= qvtdb::isam_format::kMaxStackDepth)
      Raise(qvtdb::kOpIsPush, qvtdb::kMsgIsamStackError);
    stack_.push_back({pos_, idx_});
  }
  // Restores (page, index) from the top frame (the page is not read); IS_POP 102 without.
  virtual void Pop();
  // Makes entry index (1..count + 1) of the page buffer current. In line: a bisection
  // sets the index at every probe.
  void SetIndex(int index) {
    idx_ = index;
    entry_offset_ = qvtdb::isam_page::EntryOffset(view_, shape_, index);
  }
  virtual void RemoveFromPage();
  virtual void InsertIntoPage();
  // Inserts the work entry before the current entry right in the index file's cached copy
  // of the current page, which is then written once at the end of the transaction: true
  // when done. False, with nothing changed, when the page is a copy in page_, the entry
  // does not fit, or the cache holds no current copy of the page.
  bool InsertInPlace();
  // Makes page_ hold the current page (view_ then points to it).
  void CopyCurrentPage();
  // Whether a page image about to be stored keeps to the page's bounds: its entries within
  // P - 16 bytes, and in a path of fixed keys exactly its count's entries. A page written
  // otherwise would lose entries or let later reads run past it (asserted in debug builds).
  bool PageFits(const unsigned char* page) const;

 private:
  friend class AttachedKeyPaths;  // takes the file away when it goes
  enum class Place { kNone, kHere, kStale };
  struct Frame {
    std::int64_t page = 0;
    int index = 0;
  };
  // The frames of a descent, in place: a look-up pushes one a level and saves and restores
  // them around a run without the lock, where a vector paid its capacity check and calls
  // each time. Push keeps the depth below kMaxStackDepth; a copy takes the frames in use.
  class FrameStack {
   public:
    FrameStack() = default;
    FrameStack(const FrameStack& other) { assign(other.begin(), other.end()); }
    FrameStack& operator=(const FrameStack& other) {
      if (this != &other) assign(other.begin(), other.end());
      return *this;
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const Frame& back() const { return frames_[size_ - 1]; }
    const Frame* begin() const { return frames_.data(); }
    const Frame* end() const { return frames_.data() + size_; }
    void clear() { size_ = 0; }
    // REQUIRES: size() below kMaxStackDepth.
    void push_back(const Frame& frame) { frames_[size_++] = frame; }
    void pop_back() { --size_; }
    // REQUIRES: [first, last) of another stack, or of this one's start.
    void assign(const Frame* first, const Frame* last) {
      size_ = static_cast<std::size_t>(last - first);
      std::copy(first, last, frames_.data());
    }

   private:
    std::array<Frame, qvtdb::isam_format::kMaxStackDepth> frames_;
    std::size_t size_ = 0;
  };

  template <typename Body>
  int Locked(int operation, const LockOwner* owner, Body&& body);
  // Runs a reading operation without the directory lock when the index file's cache is
  // current (IsamFile::CacheCurrentWithoutLock) and holds every page the operation visits:
  // true with *result set. False, with the path as it was, when a page is not cached or
  // the operation raised; the caller then runs it under the lock.
  template <typename Body>
  bool ReadWithoutLock(Body& body, int* result);
  // The position state that an operation run without the lock gives back when it stops.
  void SavePosition();
  void RestorePosition();
  // Whether the index file's cache may serve a read without the lock.
  bool CacheCurrent() const;
  void CheckRequest(const DBKeyRequest& request, int operation) const;
  // Next on a path that changed: searches the request's entry again and steps from it.
  int Refind(DBKeyRequest& request, const LockOwner* owner, int backwards);
  [[noreturn]] void Raise(int operation, int code) const;
  // Delete helpers (keypath_delete.cpp).
  void RemoveLeafEntry(const LockOwner* owner);
  void Rebalance(const LockOwner* owner);
  void CollapseRoot(const LockOwner* owner);
  // The leaf place a Search that found no entry of its key (asked with position 0) went
  // down to: an Insert of that key right after it starts there instead of descending the
  // tree again, when the path did not change in between (look up, then insert when
  // missing). Any change of the path raises its change counter, which ends the hint.
  void RememberInsertPlace(const DBKeyRequest& request, std::size_t depth);
  // Stands on the remembered place for the request, with the work entry loaded: false,
  // and nothing to rely on, when the hint does not hold for it.
  bool StandOnInsertPlace(const DBKeyRequest& request, const LockOwner* owner);
  // Fields of this path's directory entry (current while the directory is locked).
  unsigned char* Entry() const;
  std::int64_t Root() const;
  void SetRoot(std::int64_t root);
  // Marks the path changed (once per operation) before the first page changes.
  void Touch();
  // The stored form of the path's pages and directory entry (its index file's).
  const qvtdb::isam_format::IndexLayout& Layout() const { return *shape_.layout; }
  // The current page's fields and entries.
  int Count() const { return qvtdb::isam_format::PageCount(Layout(), view_); }
  int Used() const { return qvtdb::isam_format::PageUsed(Layout(), view_); }
  bool IsInternal() const { return qvtdb::isam_format::PageRightmost(Layout(), view_) != 0; }
  const unsigned char* Current() const { return view_ + entry_offset_; }
  // The current entry in the page buffer. REQUIRES: an operation that changes pages.
  unsigned char* CurrentInBuffer() { return page_.data() + entry_offset_; }
  // The child below entry i, or the rightmost child for i = count + 1.
  std::int64_t ChildAt(int index) const;
  // The entry's key, zero-filled to at least the request's key length, so a comparison
  // never reads past the entry.
  const char* PaddedKey(const unsigned char* entry, const DBKeyRequest& request);
  // The same for a request of that key length whose ComparesWithinKeyLength is within.
  const char* PaddedKey(const unsigned char* entry, int request_length, bool within);
  void LoadWork(const DBKeyRequest& request);
  int WorkSize() const { return qvtdb::isam_format::EntrySize(Layout(), work_.data()); }

  FrameStack stack_;
  IsamFile* file_ = nullptr;  // not owned; null once the index file is gone
  qvtdb::isam_page::PageShape shape_;
  std::int32_t seen_counter_ = 0;  // the path's change counter as this object last saw it
  std::int64_t pos_ = 0;           // current page position
  int idx_ = 0;                    // current entry index, 1-based
  int entry_offset_ = qvtdb::isam_format::kPageHeadSize;
  int entry_index_ = 0;  // the path's entry in the directory (1..n)
  Place place_ = Place::kNone;
  bool touched_ = false;  // this operation changed the path
  std::string name_;
  std::vector<unsigned char> page_;  // two pages: an entry fits in before a split
  // The current page: page_ in operations that change pages, else the page's bytes in the
  // index file's cache (valid until its next page read), so a visit copies nothing. An
  // insert views pages as a search does and changes the page in the cache where the entry
  // fits (InsertInPlace); a page that splits is copied into page_.
  const unsigned char* view_ = nullptr;
  // The cache buffer that holds the page in view_ (null when it came from no buffer).
  LFileCacheBuffer* view_buffer_ = nullptr;
  bool copy_pages_ = true;
  // Inside ReadWithoutLock: pages come from the cache alone, a missing one stops the run.
  bool cache_only_ = false;
  struct SavedPosition {
    FrameStack stack;
    std::int64_t pos = 0;
    int idx = 0;
    int entry_offset = 0;
    Place place = Place::kNone;
    const unsigned char* view = nullptr;
    std::int32_t seen_counter = 0;
  } saved_;
  struct InsertPlace {
    bool valid = false;
    std::int32_t counter = 0;  // the path's change counter the search saw
    std::int64_t root = 0;
    FrameStack stack;  // the frames down to the leaf
    std::int64_t page = 0;     // the leaf
    int index = 0;             // the entry the key goes before
    int key_length = 0;
    std::array<char, kMaxKeyLength + 2> key{};
  } insert_place_;
  std::vector<unsigned char> left_image_;
  std::vector<unsigned char> right_image_;
  std::array<unsigned char, qvtdb::isam_format::kMaxEntrySize + 1> work_{};
  // The entry CompareEntry compared last has the request's key, whatever the positions
  // (the request's own comparison gave 0).
  bool entry_key_equal_ = false;
  // The same for the entry a descent (Descend) ended on, when it ended on one: a search
  // by key alone then knows it found the key without comparing that entry again.
  bool descent_key_equal_ = false;
  // The request of the work entry compares with stored keys in place (set by LoadWork).
  bool work_in_place_ = false;
  // Its ComparesWithinKeyLength, asked once per operation instead of at every comparison.
  bool work_within_key_ = false;
  // Its lead word (DBKeyRequest::PreparedLead), which decides most comparisons in line.
  DBKeyRequest::LeadWord work_lead_;
  // The order the lead word `word` of an entry's key alone gives: -1 or 1, or 0 where the
  // full comparison decides (a word of 0, or the request's own).
  int LeadOrder(std::uint64_t word) const {
    if (word == 0 || word == work_lead_.mine) return 0;
    return word < work_lead_.mine ? -1 : 1;
  }
  // The same for the key whose lead part starts at `lead`. Only with a lead word
  // (work_lead_.of set).
  int LeadOrder(const char* lead) const { return LeadOrder(work_lead_.of(lead)); }
  std::array<char, kMaxKeyLength + 2> padded_key_{};
  // Upcoming(): filled by NoteUpcoming from the leaf the step stands in.
  std::array<std::int64_t, kReadAhead> upcoming_{};
  int upcoming_count_ = 0;
  // How far the last step named entries: its leaf (0: none), direction, the path's change
  // counter then, and the last entry index it named.
  struct Named {
    std::int64_t page = 0;
    int step = 0;
    std::int32_t counter = 0;
    int through = 0;
  } named_;
  void NoteUpcoming(int backwards);
};

template <typename Body>
bool KeyPath::ReadWithoutLock(Body& body, int* result) {
  const qvtdb::isam_format::DirectoryEntry entry =
      qvtdb::isam_format::DecodeDirectoryEntry(Layout(), Entry());
  if (entry.key_length != shape_.fixed_key_length || entry.root < 0 || entry.entry_count < 0)
    return false;  // the locked run reports it
  SavePosition();
  touched_ = false;
  copy_pages_ = false;
  cache_only_ = true;
  const bool changed = entry.change_counter != seen_counter_;
  seen_counter_ = entry.change_counter;
  try {
    *result = body(changed);
  } catch (...) {
    // An error that the locked run raises again.
    *result = kNotCached;
  }
  cache_only_ = false;
  if (*result != kNotCached) return true;
  RestorePosition();
  return false;
}

// Runs one operation between LockPath and UnlockPath (a search or step without them when
// the cache can answer it). On an error the path loses its position and the lock is
// released before the error passes on.
template <typename Body>
int KeyPath::Locked(int operation, const LockOwner* owner, Body&& body) {
  if ((operation == qvtdb::kOpIsSearch || operation == qvtdb::kOpIsNext) && CacheCurrent()) {
    int result = 0;
    if (ReadWithoutLock(body, &result)) return result;
  }
  const bool changed = LockPath(operation, owner);
  // An insert changes its page in the cache, or copies a page that splits when it gets
  // there (CopyCurrentPage).
  copy_pages_ = operation != qvtdb::kOpIsSearch && operation != qvtdb::kOpIsNext &&
                operation != qvtdb::kOpIsInsert;
  int result = 0;
  try {
    result = body(changed);
  } catch (...) {
    ClearStack();
    place_ = Place::kNone;
    try {
      UnlockPath(owner);
    } catch (const QVTError&) {
      // The error that ended the operation is the one the caller gets.
    }
    throw;
  }
  UnlockPath(owner);
  return result;
}
