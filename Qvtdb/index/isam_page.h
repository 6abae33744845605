// Editing one B-tree page image in memory: finding entries, inserting and removing them,
// checking a page read from a file, and choosing where an over-full page splits. Pure
// functions on byte buffers; the layout is in isam_format.h. KeyPath drives them.
#pragma once

#include <cstdint>

#include "Qvtdb/index/isam_format.h"

namespace qvtdb::isam_page {

// The pages of one key path: page size P and fixed key length (0 = variable keys).
struct PageShape {
  int page_size = 0;
  int fixed_key_length = 0;
  const isam_format::IndexLayout* layout = &isam_format::kCurrentIndexLayout;
  // Bytes the entries of a stored page may take.
  int Capacity() const { return page_size - layout->page_head_size; }
};

// Byte offset of entry `index` (1..count + 1) from the start of the page; count + 1 is
// the end of the entries. Fixed keys: computed; variable keys: a walk over the entries.
// REQUIRES: the page passed CheckPage (or was built by these functions).
// The fixed case is computed in line: a bisection asks for it at every probe.
int VariableEntryOffset(const unsigned char* page, const PageShape& shape, int index);
inline int EntryOffset(const unsigned char* page, const PageShape& shape, int index) {
  if (shape.fixed_key_length != 0)
    return shape.layout->page_head_size +
           (index - 1) * (shape.fixed_key_length + shape.layout->entry_head_size);
  return VariableEntryOffset(page, shape, index);
}

// Inserts the entry of `size` bytes at byte offset `offset` (the entries from there on
// move up); count + 1 and used + size. REQUIRES: the buffer holds 16 + used + size bytes.
void InsertAt(const isam_format::IndexLayout& layout, unsigned char* page, int offset,
              const unsigned char* entry, int size);
inline void InsertAt(unsigned char* page, int offset, const unsigned char* entry, int size) {
  InsertAt(isam_format::kCurrentIndexLayout, page, offset, entry, size);
}
// Removes the entry at byte offset `offset`; count - 1, used - its size. The bytes freed at
// the end of the entries become zero.
void RemoveAt(const isam_format::IndexLayout& layout, unsigned char* page, int offset);
inline void RemoveAt(unsigned char* page, int offset) {
  RemoveAt(isam_format::kCurrentIndexLayout, page, offset);
}

// What is wrong with a page image of shape `shape` read from a file: null when nothing
// is, else a short description. Checked: count and bytes used within the page, each key
// length within 0..128 (the fixed length in a fixed-key path), entry sizes adding up to
// the bytes used, and either no children at all (leaf) or a child for every entry and a
// rightmost child (internal page).
const char* CheckPage(const unsigned char* page, const PageShape& shape);

// Where an over-full page image splits: entries 1..middle-1 form the left page, entry
// `middle` moves up to the parent, the entries behind it form the right page.
struct Split {
  int middle = 0;      // 0: the page cannot be split within the page size
  int left_bytes = 0;  // bytes of entries 1..middle-1
  int middle_offset = 0;
  int middle_size = 0;
};
// Takes the middle the classic rule gives (fixed keys: count / 2 + 1; variable keys: one
// behind the entries that first reach half of the bytes used), moved only as far as needed
// so that both halves hold at least one entry and fit in P - 16 bytes.
// REQUIRES: count >= 3.
Split ChooseSplit(const unsigned char* page, const PageShape& shape);

}  // namespace qvtdb::isam_page
