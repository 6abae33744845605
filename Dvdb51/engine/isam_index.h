// IsamIndex: the ISAM index of a keyed previous-generation file (".IDX"). The index is a
// RecordFile whose record length is the page size: one slot holds the start record with
// a 14-byte descriptor per key path, every other used slot one B-tree page. Each key path
// is a B-tree of entries (key, record position) ordered by key and, for equal keys, by
// position. The byte layout is Qvtdb's previous-generation index layout
// (Qvtdb/index/isam_format.h), so the engine's own tables read these files and the other
// way round.
//
// Every operation runs under the path lock (IS_PATHLOCK: the index file's header lock,
// byte 0), so one process at a time reads or changes an index; the change counters of the
// start record tell a process that another one changed the index between two of its
// operations, and IS_NEXT then finds its entry again by searching.
//
// Errors go out as the message "ISAM-Datei : <path> , Schlüsselpfad : <n>" with the
// operation and a text through report_message (engine.h), which throws; the lock is
// released first. Thread safety: one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Dvdb51/engine/record_file.h"
#include "Dvdb51/export.h"
#include "Qvtdb/index/isam_format.h"

namespace dvdb51 {

// Compares an entry's key bytes with the search key's bytes over the search key's length:
// negative, zero or positive as the entry's key sorts before, with or after it.
using KeyCompare = int (*)(const char* entry_key, const char* search_key, int search_length);

// The file contexts' comparison: the first bytes up to the search key's length, as texts
// that end at a zero byte (strncmp).
DVDB51_API int compare_key_prefix(const char* entry_key, const char* search_key, int search_length);

class DVDB51_API IsamIndex {
 public:
  // Results.
  static constexpr int kFound = 0;
  static constexpr int kGreater = 1;     // IS_SEARCH: at a greater entry; IS_NEXT: at the beginning
  static constexpr int kNoGreater = -1;  // IS_SEARCH: no greater entry; IS_NEXT: at the end
  static constexpr int kEmpty = 20;
  static constexpr int kNoCurrent = 21;
  static constexpr int kMissing = 1;  // IS_DELETE: no such entry

  static constexpr int kDefaultPageSize = qvtdb::isam_format::kOldIndexPageSize;  // 506
  static constexpr int kMaxLevels = 14;
  // A stored key has at most 128 bytes (as the engine's own tables read them): a fixed
  // key length counts the key's terminating zero, a variable key carries it, so key
  // texts of variable keys have at most 127 characters.
  static constexpr int kMaxKeyLength = 128;
  static constexpr int kMaxKeyText = kMaxKeyLength - 1;

  IsamIndex();
  // Closes the index when it is still open.
  ~IsamIndex();
  IsamIndex(const IsamIndex&) = delete;
  IsamIndex& operator=(const IsamIndex&) = delete;

  // Creates the index file with an empty start record and leaves it open.
  // "IS_CREATE" "Dateianlage" when it cannot be created or opened.
  void IS_CREATE(const std::string& path, int page_size = kDefaultPageSize);
  // Adds key path n (the next number): key length (0 = variable keys, which carry their
  // terminating zero; at most 128) and comparison.
  void IS_PATH(int n, int key_length, KeyCompare compare);
  // Opens an existing index: 0, or 1 when the file does not open. An index without start
  // record (or with one that does not fit the page size) is "IS_OPEN" "Dateieroeffnung".
  int IS_OPEN(const std::string& path, int share_mode, int page_size = kDefaultPageSize);
  void IS_SETCOMP(int n, KeyCompare compare);

  // Searches (key, *position) on path n; *position: 0 or a record position in, the
  // position of the entry the search stands at out (0 on an empty path). 0 exact (with
  // position 0 in: the first entry of the key), 1 at a greater entry, -1 no greater entry
  // (at the last one), 20 empty path.
  int IS_SEARCH(int n, const char* key, std::int64_t* position);
  // Steps from the current entry: direction 0 next, 1 previous. 0 with *position the new
  // entry's record position; -1 at the end, 1 at the beginning (no current entry then,
  // *position 0); 21 without a current entry.
  int IS_NEXT(int n, int direction, std::int64_t* position);
  // Inserts (key, position): 0, also when exactly that entry exists.
  int IS_INSERT(int n, const char* key, std::int64_t position);
  // Deletes exactly (key, position): 0, or 1 when there is no such entry.
  int IS_DELETE(int n, const char* key, std::int64_t position);
  // Gives up a path lock still held (as after an error), releases the record file and
  // the buffers. Never raises.
  void close();

  // The path lock, nested. The outermost IS_PATHLOCK takes the index file's header lock
  // (waiting while another process holds it) and reads the start record; the outermost
  // path_unlock writes it when the index's change counter moved and releases the lock.
  void IS_PATHLOCK(const char* operation);
  void path_unlock();

  bool is_open() const { return file_ != nullptr; }
  RecordFile* file() const { return file_; }
  int page_size() const { return page_size_; }
  int path_count() const { return path_count_; }
  // The descriptor fields of path n as the start record holds them (current inside the
  // path lock). REQUIRES: 1 <= n <= path_count().
  qvtdb::isam_format::DirectoryEntry path_descriptor(int n) const;

 private:
  struct Frame {
    std::int64_t page = 0;
    int entry = 0;  // 1..count + 1 (count + 1: the right pointer)
  };
  // Where a search or step stands, to go back to it when a step finds nothing.
  struct Place {
    std::vector<Frame> stack;
    std::int64_t page = 0;
    int entry = 0;
  };

  // Runs an operation on path n under the path lock (select_path): unlocked at its end,
  // abandoned when it raises. The body gets whether another process changed the index.
  template <typename Body>
  int on_path(const char* operation, int n, Body&& body);

  // --- isam_index.cpp: set-up, locks, start record, errors ---
  void setup(RecordFile* file, int page_size);
  void check_page_size(const char* operation, int page_size) const;
  bool select_path(const char* operation, int n);
  void path_abandon();
  void write_start_record();
  unsigned char* descriptor(int n);
  const unsigned char* descriptor(int n) const;
  std::int64_t root() const;
  void set_root(std::int64_t page);
  // An entry more (1) or less (-1) on the current path: its count, its change counter and
  // the index's (path 1's).
  void count_change(int entries_delta);
  std::int32_t index_counter() const;
  [[noreturn]] void isam_error(const char* operation, const char* utf8) const;

  // --- isam_search.cpp: searching and stepping ---
  // Loads the key buffer with (key, position): the path's key length in bytes, or for
  // variable keys the text with its zero.
  void load_key(const char* operation, const char* key, std::int64_t position);
  void load_current_key();
  int start_search();
  int search_down(std::int64_t page);
  // Entry i relative to the key buffer: -1, 0, 1, by key and then (unless keys_only) by
  // record position.
  int compare_entry(int i, bool keys_only) const;
  int step_next();
  int step_prev();
  int step(int direction) { return direction == 0 ? step_next() : step_prev(); }
  // Goes down from page to a leaf: through first children to the leaf's first entry, or
  // through right pointers to its last.
  void descend_to_leaf(std::int64_t page, bool last);
  Place save_place() const;
  void restore_place(const Place& place);
  // Makes the entry the search stands at the current entry and returns its position.
  std::int64_t take_current();
  // Makes (key buffer's key, position) the current entry, to be searched again at the next
  // step (the tree changed under it).
  void remember_for_refind();
  void clear_current() { has_current_ = false; }

  // --- isam_page_io.cpp: the page buffer ---
  void read_page(std::int64_t position);
  void write_page();
  // Rebuilds the entry offsets; with `check`, a page of the file that does not hold what
  // its head says is reported as damaged.
  void index_page(bool check);
  int count() const;
  int used() const;
  std::int64_t right_pointer() const;
  bool is_leaf() const { return right_pointer() == 0; }
  unsigned char* entry(int i);
  const unsigned char* entry(int i) const;
  int entry_size(int i) const;
  std::int64_t child(int i) const;  // i = count + 1: the right pointer
  void set_child(int i, std::int64_t page);
  void push(std::int64_t page, int entry_number);
  Frame pop();
  // The key buffer's entry before entry i / entry i out of the page buffer.
  void insert_at(int i);
  void remove_at(int i);
  // Entry i (with its head) into the key buffer.
  void copy_to_key_buffer(int i);
  int limit() const { return page_size_ - 8; }

  // --- isam_insert.cpp ---
  // Inserts the key buffer's entry before the current entry of the current page and
  // splits upwards as far as needed.
  void insert_entry();
  // Splits the overflowing page in the buffer at its middle entry: the entries before it
  // go to left_slot (right pointer: the middle's child), those after it to right_slot
  // (the page's right pointer); the middle, with left_slot as its child, is left in the key
  // buffer.
  void split_page(std::int64_t left_slot, std::int64_t right_slot);
  // A root page with the key buffer's entry as its one entry and `right` as right pointer.
  void new_root(std::int64_t right);

  // --- isam_delete.cpp ---
  void delete_current();
  // After an entry left the current page (not yet written): writes it, and merges or
  // shares an underfull page with a neighbour up the tree.
  void rebalance();

  RecordFile* file_ = nullptr;
  std::string index_path_;
  int page_size_ = 0;
  int path_count_ = 0;
  std::vector<unsigned char> start_record_;
  std::vector<unsigned char> start_at_unlock_;  // as this object left it
  std::int32_t counter_at_lock_ = 0;
  std::vector<KeyCompare> compares_;  // [n - 1] for path n
  int lock_depth_ = 0;

  int path_number_ = 0;  // the current key path, 0: none
  KeyCompare compare_ = nullptr;
  int key_length_ = 0;  // the current path's, 0: variable keys

  std::vector<unsigned char> page_;  // twice the page size: a page may overflow before its split
  std::int64_t page_position_ = 0;
  std::vector<int> offsets_;  // offsets_[i - 1]: entry i; offsets_[count]: end of the entries
  int entry_number_ = 0;
  std::vector<unsigned char> key_buffer_;  // one entry: head and up to 128 key bytes
  std::vector<Frame> stack_;
  // The current entry of the path; with refind_, it is found again by searching first.
  bool has_current_ = false;
  bool refind_ = false;
  std::vector<unsigned char> current_key_;
  std::int64_t current_position_ = 0;
};

template <typename Body>
int IsamIndex::on_path(const char* operation, int n, Body&& body) {
  const bool changed = select_path(operation, n);
  int result = 0;
  try {
    result = body(changed);
  } catch (...) {
    path_abandon();
    throw;
  }
  path_unlock();
  return result;
}

}  // namespace dvdb51
