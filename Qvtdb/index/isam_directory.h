// IsamDirectory: an index file's directory as its file object last read or changed it,
// the entries of its key paths in their stored form (isam_format.h): the current
// generation's behind a head that holds the change counter, the previous one's found by
// the path number. It knows the bytes and what fits them; reading, writing and locking
// the directory record are the file's (IsamFile).
#pragma once

#include <cstdint>
#include <vector>

#include "Qvtdb/export.h"

namespace qvtdb::isam_format {
struct IndexLayout;
}  // namespace qvtdb::isam_format

class QVTDB_API IsamDirectory {
 public:
  explicit IsamDirectory(const qvtdb::isam_format::IndexLayout& layout) : layout_(&layout) {}

  const qvtdb::isam_format::IndexLayout& Layout() const { return *layout_; }
  // The stored form of another generation; before the file is opened or created.
  void UseLayout(const qvtdb::isam_format::IndexLayout& layout) { layout_ = &layout; }

  // A zeroed directory of `size` bytes (the record's) holding `path_count` paths.
  void Reset(int size, int path_count);
  int Size() const { return size_; }
  int PathCount() const { return path_count_; }
  void SetPathCount(int count) { path_count_ = count; }
  // The directory's bytes, size() of them once Reset.
  std::vector<unsigned char>& Bytes() { return bytes_; }
  // The entry of path `index` (1..n).
  unsigned char* Entry(int index);

  // Whether `count` paths fit the directory record.
  bool PathCountFits(std::int64_t count) const;
  // Whether a path of fixed key length `key_length` (0: variable) fits the directory's
  // pages: keys of up to 128 bytes, and pages that split into two halves that fit.
  bool KeyLengthFits(int key_length) const;
  // The bytes a change can touch: the head, every path's entry (of the larger of this
  // count and `header_path_count`) and the entry behind the last, where a name of 16
  // characters ends.
  int BytesInUse(int header_path_count) const;
  // The change counter: the head's, or, in a directory without head, the sum of the
  // paths' counters and the path count (every change raises one of them).
  std::int32_t CounterOfRecord() const;

  // The entry of the path `name`, compared case-sensitively over at most 16 characters
  // (the last of several that match); the previous generation's by the number after the
  // name's first point ("AB.3" is path 3). 0 when there is none.
  int Find(const char* name) const;
  // Why the path `name` cannot be added: 0 when it can, else the index error's message
  // code (it exists, or the directory is full; a numbered path is added only as the
  // next number).
  int RefusesToAdd(const char* name) const;
  // Adds the path of key length `key_length` named by the first 16 characters of `name`
  // as entry PathCount() + 1 and returns that entry; the caller counts it (SetPathCount).
  // REQUIRES: RefusesToAdd(name) == 0.
  int Add(int key_length, const char* name);

 private:
  const qvtdb::isam_format::IndexLayout* layout_;
  std::vector<unsigned char> bytes_;
  int size_ = 0;
  int path_count_ = 0;
};
