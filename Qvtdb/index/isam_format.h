// Byte layout of an index file (".IDX"): a record file (lfile_format.h) whose records are
// the key-path directory and the B-tree pages, one page per record of page size P. Field
// access for directory entries, page heads and entries lives here and nowhere else; every
// field goes through the little-endian helpers of Qvtcom/base/byte_order.h, and entries are
// read at any byte offset (variable-length keys leave them unaligned).
#pragma once

#include <cstdint>
#include <cstring>

#include "Qvtcom/base/byte_order.h"
#include "Qvtdb/index/key_limits.h"

namespace qvtdb::isam_format {

// Record-file header fields that an index file uses (offsets within the 80-byte header,
// file offset = 32 + offset; see lfile_format.h):
//   OFFSET   SIZE  DESCRIPTION
//   40       8     directory position: the record holding the directory
//   48       4     number of key paths n
//   52       4     directory size in bytes (= the page size P given at creation)
//
// Directory record: an array of 40-byte entries; entry 0 is the head, entries 1..n
// describe the key paths. Its used size is the directory size.
//   OFFSET   SIZE  HEAD (ENTRY 0)                KEY PATH (ENTRIES 1..n)
//   0        8     0                             number of index entries in the path
//   8        4     directory change counter      change counter of the path
//   12       4     0                             fixed key length; 0 = variable keys
//   16       8     0                             root page position; 0 = empty path
//   24       16    zero                          path name, zero-padded (not terminated
//                                                when it has 16 characters)
inline constexpr int kDirEntrySize = 40;
inline constexpr int kDirEntryCount = 0;
inline constexpr int kDirChangeCounter = 8;
inline constexpr int kDirKeyLength = 12;
inline constexpr int kDirRoot = 16;
inline constexpr int kDirName = 24;
inline constexpr int kDirNameSize = 16;
// A path can be added while count * 40 + 80 < directory size (720 bytes: 16 paths).
inline constexpr int kDirReserve = 80;

// B-tree page (one record of P bytes):
//   OFFSET   SIZE  DESCRIPTION
//   0        8     rightmost child page (keys above every entry of the page); 0 in a leaf
//   8        4     number of entries
//   12       4     bytes used by the entries (the sum of their sizes), at most P - 16
//   16       ...   the entries, packed without gaps; the rest of the page is zero
inline constexpr int kPageRightmost = 0;
inline constexpr int kPageCount = 8;
inline constexpr int kPageUsed = 12;
inline constexpr int kPageHeadSize = 16;

// Entry (size 24 + k, k its key length); entries are numbered from 1 and ascend by
// (key, record position):
//   OFFSET   SIZE  DESCRIPTION
//   0        4     key length k (the path's fixed length in a path of fixed-length keys)
//   4        4     unused, 0
//   8        8     left child page (keys below this entry and above the previous one);
//                  0 in a leaf
//   16       8     record position of the indexed record
//   24       k     key bytes
inline constexpr int kEntryKeyLength = 0;
inline constexpr int kEntryUnused = 4;
inline constexpr int kEntryLeft = 8;
inline constexpr int kEntryRecord = 16;
inline constexpr int kEntryKey = 24;
inline constexpr int kEntryHeadSize = 24;
inline constexpr int kMaxEntrySize = kEntryHeadSize + kMaxKeyLength;  // 152

// A search keeps at most this many frames; a deeper tree is damaged.
inline constexpr int kMaxStackDepth = 30;

// The smallest page size a path supports: a variable-key page must split into two
// non-empty halves of at most P - 16 bytes whatever the entry sizes; a fixed-key page must
// hold two entries, so that a split leaves an entry on each side of the middle.
constexpr int MinPageSize(int fixed_key_length) {
  return fixed_key_length == 0 ? 472 : 2 * (fixed_key_length + kEntryHeadSize) + kPageHeadSize;
}

// --- field access -------------------------------------------------------------------

// Page head, on a page image.
inline std::int64_t PageRightmost(const unsigned char* page) {
  return qvtcom::GetI64(page + kPageRightmost);
}
inline std::int32_t PageCount(const unsigned char* page) { return qvtcom::GetI32(page + kPageCount); }
inline std::int32_t PageUsed(const unsigned char* page) { return qvtcom::GetI32(page + kPageUsed); }
inline void SetPageRightmost(unsigned char* page, std::int64_t v) {
  qvtcom::PutI64(page + kPageRightmost, v);
}
inline void SetPageCount(unsigned char* page, std::int32_t v) { qvtcom::PutI32(page + kPageCount, v); }
inline void SetPageUsed(unsigned char* page, std::int32_t v) { qvtcom::PutI32(page + kPageUsed, v); }

// Entry fields, on the first byte of an entry.
inline std::int32_t EntryKeyLength(const unsigned char* e) { return qvtcom::GetI32(e + kEntryKeyLength); }
inline std::int32_t EntrySize(const unsigned char* e) { return kEntryHeadSize + EntryKeyLength(e); }
inline std::int64_t EntryLeft(const unsigned char* e) { return qvtcom::GetI64(e + kEntryLeft); }
inline std::int64_t EntryRecord(const unsigned char* e) { return qvtcom::GetI64(e + kEntryRecord); }
inline const unsigned char* EntryKey(const unsigned char* e) { return e + kEntryKey; }
inline void SetEntryLeft(unsigned char* e, std::int64_t v) { qvtcom::PutI64(e + kEntryLeft, v); }
inline void SetEntryRecord(unsigned char* e, std::int64_t v) { qvtcom::PutI64(e + kEntryRecord, v); }
// Writes a whole entry head; the key bytes follow at kEntryKey.
inline void SetEntryHead(unsigned char* e, std::int32_t key_length, std::int64_t left,
                         std::int64_t record) {
  qvtcom::PutI32(e + kEntryKeyLength, key_length);
  qvtcom::PutI32(e + kEntryUnused, 0);
  qvtcom::PutI64(e + kEntryLeft, left);
  qvtcom::PutI64(e + kEntryRecord, record);
}

// One directory entry as numbers.
struct DirectoryEntry {
  std::int64_t entry_count = 0;
  std::int32_t change_counter = 0;
  std::int32_t key_length = 0;
  std::int64_t root = 0;
  char name[kDirNameSize] = {};

  friend bool operator==(const DirectoryEntry& a, const DirectoryEntry& b) {
    return a.entry_count == b.entry_count && a.change_counter == b.change_counter &&
           a.key_length == b.key_length && a.root == b.root &&
           std::memcmp(a.name, b.name, kDirNameSize) == 0;
  }
};

// REQUIRES: dst/src hold kDirEntrySize bytes.
inline void EncodeDirectoryEntry(const DirectoryEntry& entry, unsigned char* dst) {
  qvtcom::PutI64(dst + kDirEntryCount, entry.entry_count);
  qvtcom::PutI32(dst + kDirChangeCounter, entry.change_counter);
  qvtcom::PutI32(dst + kDirKeyLength, entry.key_length);
  qvtcom::PutI64(dst + kDirRoot, entry.root);
  std::memcpy(dst + kDirName, entry.name, kDirNameSize);
}
inline DirectoryEntry DecodeDirectoryEntry(const unsigned char* src) {
  DirectoryEntry entry;
  entry.entry_count = qvtcom::GetI64(src + kDirEntryCount);
  entry.change_counter = qvtcom::GetI32(src + kDirChangeCounter);
  entry.key_length = qvtcom::GetI32(src + kDirKeyLength);
  entry.root = qvtcom::GetI64(src + kDirRoot);
  std::memcpy(entry.name, src + kDirName, kDirNameSize);
  return entry;
}

// Change counters count on through the int32 range and wrap.
inline std::int32_t NextCounter(std::int32_t counter) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
}

// ---- The previous generation's index files ------------------------------------------
// The record-file layer is the previous generation's (lfile_format.h); record length,
// page size and directory size are all 506 bytes (slots of 512).
//
// Directory record: 14-byte entries, entry k - 1 for key path k; no head, no names (a
// path is found by the number after the first point of its name).
//   OFFSET   SIZE  DESCRIPTION
//   0        4     number of index entries in the path
//   4        4     change counter of the path
//   8        4     root page position; 0 = empty path
//   12       2     fixed key length; 0 = variable keys
// A path can be added while count * 14 + 28 < 506 (35 paths).
//
// Page: 4 rightmost child, 2 number of entries, 2 bytes used, entries from offset 8.
// Entry (size 10 + k): 2 key length k, 4 left child at offset 2, 4 record position at
// offset 6 (sign-extended), key bytes from offset 10.
inline constexpr int kOldIndexPageSize = 506;

// One stored field: offset and width in bytes (2, 4 or 8, signed).
struct Field {
  int offset = 0;
  int width = 0;
};
inline std::int64_t GetField(const unsigned char* p, Field f) {
  switch (f.width) {
    case 2: return static_cast<std::int16_t>(qvtcom::GetU16(p + f.offset));
    case 4: return qvtcom::GetI32(p + f.offset);
    default: return qvtcom::GetI64(p + f.offset);
  }
}
inline void PutField(unsigned char* p, Field f, std::int64_t v) {
  switch (f.width) {
    case 2: qvtcom::PutU16(p + f.offset, static_cast<std::uint16_t>(v)); break;
    case 4: qvtcom::PutI32(p + f.offset, static_cast<std::int32_t>(v)); break;
    default: qvtcom::PutI64(p + f.offset, v); break;
  }
}

// What tells the two generations' index files apart; IsamFile and KeyPath work through
// one of these.
struct IndexLayout {
  bool named_paths;       // current: paths by name, entry 0 is the directory head
  int dir_entry_size;
  int dir_reserve;        // a path is added while count * entry size + reserve < size
  Field dir_entry_count, dir_change_counter, dir_root, dir_key_length;
  int page_head_size;
  Field page_rightmost, page_count, page_used;
  int entry_head_size;    // = offset of the key bytes
  Field entry_key_length, entry_left, entry_record;
};
inline constexpr IndexLayout kCurrentIndexLayout{
    true, kDirEntrySize, kDirReserve, {kDirEntryCount, 8}, {kDirChangeCounter, 4},
    {kDirRoot, 8}, {kDirKeyLength, 4}, kPageHeadSize, {kPageRightmost, 8}, {kPageCount, 4},
    {kPageUsed, 4}, kEntryHeadSize, {kEntryKeyLength, 4}, {kEntryLeft, 8}, {kEntryRecord, 8}};
inline constexpr IndexLayout kPreviousIndexLayout{
    false, 14, 28, {0, 4}, {4, 4}, {8, 4}, {12, 2}, 8, {0, 4}, {4, 2}, {6, 2},
    10, {0, 2}, {2, 4}, {6, 4}};

constexpr int MinPageSize(const IndexLayout& l, int fixed_key_length) {
  return fixed_key_length == 0 ? 3 * (kMaxKeyLength + l.entry_head_size) + l.page_head_size
                               : 2 * (fixed_key_length + l.entry_head_size) + l.page_head_size;
}
static_assert(MinPageSize(kCurrentIndexLayout, 0) == MinPageSize(0));
static_assert(MinPageSize(kCurrentIndexLayout, 20) == MinPageSize(20));

inline std::int64_t PageRightmost(const IndexLayout& l, const unsigned char* page) {
  return GetField(page, l.page_rightmost);
}
inline std::int32_t PageCount(const IndexLayout& l, const unsigned char* page) {
  return static_cast<std::int32_t>(GetField(page, l.page_count));
}
inline std::int32_t PageUsed(const IndexLayout& l, const unsigned char* page) {
  return static_cast<std::int32_t>(GetField(page, l.page_used));
}
inline void SetPageRightmost(const IndexLayout& l, unsigned char* page, std::int64_t v) {
  PutField(page, l.page_rightmost, v);
}
inline void SetPageCount(const IndexLayout& l, unsigned char* page, std::int32_t v) {
  PutField(page, l.page_count, v);
}
inline void SetPageUsed(const IndexLayout& l, unsigned char* page, std::int32_t v) {
  PutField(page, l.page_used, v);
}
inline std::int32_t EntryKeyLength(const IndexLayout& l, const unsigned char* e) {
  return static_cast<std::int32_t>(GetField(e, l.entry_key_length));
}
inline std::int32_t EntrySize(const IndexLayout& l, const unsigned char* e) {
  return l.entry_head_size + EntryKeyLength(l, e);
}
inline std::int64_t EntryLeft(const IndexLayout& l, const unsigned char* e) {
  return GetField(e, l.entry_left);
}
inline std::int64_t EntryRecord(const IndexLayout& l, const unsigned char* e) {
  return GetField(e, l.entry_record);
}
inline const unsigned char* EntryKey(const IndexLayout& l, const unsigned char* e) {
  return e + l.entry_head_size;
}
inline void SetEntryLeft(const IndexLayout& l, unsigned char* e, std::int64_t v) {
  PutField(e, l.entry_left, v);
}
inline void SetEntryRecord(const IndexLayout& l, unsigned char* e, std::int64_t v) {
  PutField(e, l.entry_record, v);
}
inline void SetEntryHead(const IndexLayout& l, unsigned char* e, std::int32_t key_length,
                         std::int64_t left, std::int64_t record) {
  std::memset(e, 0, static_cast<std::size_t>(l.entry_head_size));
  PutField(e, l.entry_key_length, key_length);
  PutField(e, l.entry_left, left);
  PutField(e, l.entry_record, record);
}
inline DirectoryEntry DecodeDirectoryEntry(const IndexLayout& l, const unsigned char* src) {
  if (l.named_paths) return DecodeDirectoryEntry(src);
  DirectoryEntry entry;
  entry.entry_count = GetField(src, l.dir_entry_count);
  entry.change_counter = static_cast<std::int32_t>(GetField(src, l.dir_change_counter));
  entry.key_length = static_cast<std::int32_t>(GetField(src, l.dir_key_length));
  entry.root = GetField(src, l.dir_root);
  return entry;
}
inline void EncodeDirectoryEntry(const IndexLayout& l, const DirectoryEntry& entry,
                                 unsigned char* dst) {
  if (l.named_paths) return EncodeDirectoryEntry(entry, dst);
  std::memset(dst, 0, static_cast<std::size_t>(l.dir_entry_size));
  PutField(dst, l.dir_entry_count, entry.entry_count);
  PutField(dst, l.dir_change_counter, entry.change_counter);
  PutField(dst, l.dir_root, entry.root);
  PutField(dst, l.dir_key_length, entry.key_length);
}

}  // namespace qvtdb::isam_format
