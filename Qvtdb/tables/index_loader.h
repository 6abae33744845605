// IndexLoader: the key paths of a table with an empty index, built from its records at
// once. A reorganisation that enters every record anew hands each record over (Add) as it
// goes; Load then sorts each path's entries by the path's own comparison and writes its
// pages bottom-up (KeyPath::LoadSorted), a fraction of the cost of one insert per record
// and key. Local files only: a table object in client mode enters its records one by one.
// Used by one thread, with its table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Qvtdb/export.h"

class QVTFile;

class QVTDB_API IndexLoader {
 public:
  // REQUIRES: the table is open and stays open while the loader lives. `memory` bounds
  // the bytes the gathered entries may take (Full); sorting needs about as much again.
  explicit IndexLoader(QVTFile& table, std::size_t memory = kDefaultMemory);
  static constexpr std::size_t kDefaultMemory = std::size_t{128} << 20;
  IndexLoader(const IndexLoader&) = delete;
  IndexLoader& operator=(const IndexLoader&) = delete;

  // Whether the table's index can be loaded this way (its files are local).
  static bool Usable(const QVTFile& table);

  // Takes the key values of the record in the table's buffer, stored at `position`.
  void Add(std::int64_t position);
  std::int64_t Count() const { return count_; }
  // Whether the entries taken reach the memory bound: the caller then loads them and
  // enters the remaining records one by one.
  bool Full() const { return bytes_ >= memory_; }
  // Whether two records taken have keys on key path 1 that compare equal (a path that
  // the records' lookups would have merged).
  bool FirstPathRepeats();
  // Sorts every path's entries and loads them in one transaction of the table. Raises
  // QVTError when a path already holds entries (nothing of that path changed) or the
  // index fails.
  void Load();

 private:
  struct PathEntries {
    std::vector<char> keys;  // stride bytes each: the key, zero-filled behind
    std::vector<std::int64_t> positions;
    bool sorted = false;
    bool equal_keys = false;  // two entries have equal keys ...
    bool equal_keys_known = false;  // ... as far as this tells
  };
  void Sort(int k);
  // Whether entries a and b of path k stand in ascending order, and whether their keys
  // are equal.
  struct PairOrder;
  PairOrder Order(int k, std::size_t a, std::size_t b);

  QVTFile& table_;
  std::vector<PathEntries> paths_;  // key path k at k - 1
  std::vector<std::size_t> strides_;
  std::int64_t count_ = 0;
  std::size_t bytes_ = 0;
  std::size_t memory_;
};
