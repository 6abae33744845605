// Page editing for the B-tree. Entries are packed behind the 16-byte page head; a page
// of fixed-length keys is an array, a page of variable-length keys is walked entry by
// entry. The split rule keeps the classic middle where it is safe and moves it only when
// a half would be empty or too big (which merged pages of long variable keys can reach).
#include "Qvtdb/index/isam_page.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace qvtdb::isam_page {

namespace ifmt = qvtdb::isam_format;

int EntryOffset(const unsigned char* page, const PageShape& shape, int index) {
  assert(index >= 1);
  if (shape.fixed_key_length != 0)
    return ifmt::kPageHeadSize + (index - 1) * (shape.fixed_key_length + ifmt::kEntryHeadSize);
  int offset = ifmt::kPageHeadSize;
  for (int i = 1; i < index; ++i) offset += ifmt::EntrySize(page + offset);
  return offset;
}

void InsertAt(unsigned char* page, int offset, const unsigned char* entry, int size) {
  const int end = ifmt::kPageHeadSize + ifmt::PageUsed(page);
  assert(offset >= ifmt::kPageHeadSize && offset <= end);
  std::memmove(page + offset + size, page + offset, static_cast<std::size_t>(end - offset));
  std::memcpy(page + offset, entry, static_cast<std::size_t>(size));
  ifmt::SetPageCount(page, ifmt::PageCount(page) + 1);
  ifmt::SetPageUsed(page, ifmt::PageUsed(page) + size);
}

void RemoveAt(unsigned char* page, int offset) {
  const int end = ifmt::kPageHeadSize + ifmt::PageUsed(page);
  const int size = ifmt::EntrySize(page + offset);
  assert(offset >= ifmt::kPageHeadSize && offset + size <= end);
  std::memmove(page + offset, page + offset + size, static_cast<std::size_t>(end - offset - size));
  std::memset(page + end - size, 0, static_cast<std::size_t>(size));
  ifmt::SetPageCount(page, ifmt::PageCount(page) - 1);
  ifmt::SetPageUsed(page, ifmt::PageUsed(page) - size);
}

const char* CheckPage(const unsigned char* page, const PageShape& shape) {
  const std::int32_t count = ifmt::PageCount(page);
  const std::int32_t used = ifmt::PageUsed(page);
  if (count < 0 || used < 0 || used > shape.Capacity()) return "count or bytes used out of range";
  if (count > used / ifmt::kEntryHeadSize) return "more entries than bytes";
  const bool leaf = ifmt::PageRightmost(page) == 0;
  if (!leaf && ifmt::PageRightmost(page) < 0) return "negative child position";
  int offset = ifmt::kPageHeadSize;
  for (std::int32_t i = 0; i < count; ++i) {
    if (offset + ifmt::kEntryHeadSize > ifmt::kPageHeadSize + used)
      return "entries overrun the bytes used";
    const unsigned char* entry = page + offset;
    const std::int32_t k = ifmt::EntryKeyLength(entry);
    if (k < 0 || k > kMaxKeyLength) return "key length out of range";
    if (shape.fixed_key_length != 0 && k != shape.fixed_key_length)
      return "key length differs from the path's";
    const std::int64_t left = ifmt::EntryLeft(entry);
    if (leaf ? left != 0 : left <= 0) return "children do not match the page kind";
    offset += ifmt::kEntryHeadSize + k;
  }
  if (offset != ifmt::kPageHeadSize + used) return "entry sizes do not add up to the bytes used";
  return nullptr;
}

Split ChooseSplit(const unsigned char* page, const PageShape& shape) {
  const int count = ifmt::PageCount(page);
  const int used = ifmt::PageUsed(page);
  assert(count >= 3);
  // prefix[i]: bytes of entries 1..i; offsets[i]: where entry i + 1 starts.
  std::vector<int> prefix(static_cast<std::size_t>(count) + 1, 0);
  std::vector<int> offsets(static_cast<std::size_t>(count) + 1, ifmt::kPageHeadSize);
  for (int i = 1; i <= count; ++i) {
    const int size = ifmt::EntrySize(page + offsets[static_cast<std::size_t>(i - 1)]);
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
  split.middle_size = ifmt::EntrySize(page + split.middle_offset);
  return split;
}

}  // namespace qvtdb::isam_page
