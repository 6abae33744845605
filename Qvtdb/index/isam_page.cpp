// Page editing for the B-tree, in either generation's page layout. Entries are packed
// behind the page head; a page
// of fixed-length keys is an array, a page of variable-length keys is walked entry by
// entry. The split rule keeps the classic middle where it is safe and moves it only when
// a half would be empty or too big (which merged pages of long variable keys can reach).
#include "Qvtdb/index/isam_page.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace qvtdb::isam_page {

namespace ifmt = qvtdb::isam_format;

int VariableEntryOffset(const unsigned char* page, const PageShape& shape, int index) {
  const ifmt::IndexLayout& layout = *shape.layout;
  assert(index >= 1);
  int offset = layout.page_head_size;
  for (int i = 1; i < index; ++i) offset += ifmt::EntrySize(layout, page + offset);
  return offset;
}

void InsertAt(const ifmt::IndexLayout& layout, unsigned char* page, int offset,
              const unsigned char* entry, int size) {
  const int end = layout.page_head_size + ifmt::PageUsed(layout, page);
  assert(offset >= layout.page_head_size && offset <= end);
  assert(size >= layout.entry_head_size);  // a whole entry goes in, its head at least
  std::memmove(page + offset + size, page + offset, static_cast<std::size_t>(end - offset));
  std::memcpy(page + offset, entry, static_cast<std::size_t>(size));
  ifmt::SetPageCount(layout, page, ifmt::PageCount(layout, page) + 1);
  ifmt::SetPageUsed(layout, page, ifmt::PageUsed(layout, page) + size);
}

void RemoveAt(const ifmt::IndexLayout& layout, unsigned char* page, int offset) {
  const int end = layout.page_head_size + ifmt::PageUsed(layout, page);
  const int size = ifmt::EntrySize(layout, page + offset);
  assert(offset >= layout.page_head_size && offset + size <= end);
  assert(ifmt::PageCount(layout, page) > 0);  // the offset stands on one of the page's entries
  std::memmove(page + offset, page + offset + size, static_cast<std::size_t>(end - offset - size));
  std::memset(page + end - size, 0, static_cast<std::size_t>(size));
  ifmt::SetPageCount(layout, page, ifmt::PageCount(layout, page) - 1);
  ifmt::SetPageUsed(layout, page, ifmt::PageUsed(layout, page) - size);
}

const char* CheckPage(const unsigned char* page, const PageShape& shape) {
  const ifmt::IndexLayout& layout = *shape.layout;
  const std::int32_t count = ifmt::PageCount(layout, page);
  const std::int32_t used = ifmt::PageUsed(layout, page);
  if (count < 0 || used < 0 || used > shape.Capacity()) return "count or bytes used out of range";
  if (count > used / layout.entry_head_size) return "more entries than bytes";
  const bool leaf = ifmt::PageRightmost(layout, page) == 0;
  if (!leaf && ifmt::PageRightmost(layout, page) < 0) return "negative child position";
  int offset = layout.page_head_size;
  for (std::int32_t i = 0; i < count; ++i) {
    if (offset + layout.entry_head_size > layout.page_head_size + used)
      return "entries overrun the bytes used";
    const unsigned char* entry = page + offset;
    const std::int32_t k = ifmt::EntryKeyLength(layout, entry);
    if (k < 0 || k > kMaxKeyLength) return "key length out of range";
    if (shape.fixed_key_length != 0 && k != shape.fixed_key_length)
      return "key length differs from the path's";
    const std::int64_t left = ifmt::EntryLeft(layout, entry);
    if (leaf ? left != 0 : left <= 0) return "children do not match the page kind";
    offset += layout.entry_head_size + k;
  }
  if (offset != layout.page_head_size + used) return "entry sizes do not add up to the bytes used";
  return nullptr;
}

Split ChooseSplit(const unsigned char* page, const PageShape& shape) {
  const ifmt::IndexLayout& layout = *shape.layout;
  const int count = ifmt::PageCount(layout, page);
  const int used = ifmt::PageUsed(layout, page);
  assert(count >= 3);
  // prefix[i]: bytes of entries 1..i; offsets[i]: where entry i + 1 starts.
  std::vector<int> prefix(static_cast<std::size_t>(count) + 1, 0);
  std::vector<int> offsets(static_cast<std::size_t>(count) + 1, layout.page_head_size);
  for (int i = 1; i <= count; ++i) {
    const int size = ifmt::EntrySize(layout, page + offsets[static_cast<std::size_t>(i - 1)]);
    prefix[static_cast<std::size_t>(i)] = prefix[static_cast<std::size_t>(i - 1)] + size;
    offsets[static_cast<std::size_t>(i)] = offsets[static_cast<std::size_t>(i - 1)] + size;
  }
  auto bytes_before = [&](int m) { return prefix[static_cast<std::size_t>(m - 1)]; };
  auto bytes_after = [&](int m) { return used - prefix[static_cast<std::size_t>(m)]; };

  int classic = 0;
  if (shape.fixed_key_length != 0) {
    classic = count / 2 + 1;
  } else {
    const int half = used / 2;
    int added = 0;
    while (added < count && prefix[static_cast<std::size_t>(added)] < half) ++added;
    classic = added + 1;
  }
  // Valid middles form a range: the left half shrinks and the right half grows as the
  // middle moves left.
  const int capacity = shape.Capacity();
  int low = 2;
  while (low <= count - 1 && bytes_after(low) > capacity) ++low;
  int high = count - 1;
  while (high >= 2 && bytes_before(high) > capacity) --high;
  Split split;
  if (low > high) return split;
  split.middle = std::clamp(classic, low, high);
  split.left_bytes = bytes_before(split.middle);
  split.middle_offset = offsets[static_cast<std::size_t>(split.middle - 1)];
  split.middle_size = ifmt::EntrySize(layout, page + split.middle_offset);
  return split;
}

}  // namespace qvtdb::isam_page
