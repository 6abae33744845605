// IsamIndex's page buffer: reading and checking pages, their entries, and the edits an
// insert or delete makes. A page (isam_format.h, previous generation): right pointer
// (4 bytes), entry count (2), used bytes (2), then the entries: key length (2), child
// (4), record position (4), key bytes. Every page read from the file is checked against
// its head before any entry is used, so damaged pages end in an error.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/isam_index.h"

namespace ifmt = qvtdb::isam_format;

namespace dvdb51 {
namespace {

const ifmt::IndexLayout& PageLayout() { return ifmt::kPreviousIndexLayout; }
constexpr int kPageHead = 8;
constexpr int kEntryHead = 10;

}  // namespace

// Replaces the buffer's page, so edits not yet written are lost and pointers obtained from entry()
// no longer refer to the same entry. A slot that cannot be read ends in an error here, as a tree
// pointer must lead to a used slot.
void IsamIndex::read_page(std::int64_t position) {
  if (file_->LD_READ(position, page_.data()) != kOk)
    isam_error("IS_READ", "Zugriff auf gelöschtem ISAM-Satz!");
  // The buffer is twice as long as a page; this clears what an overflowing page may have left in
  // the second half.
  std::fill(page_.begin() + page_size_, page_.end(), 0);
  page_position_ = position;
  index_page(true);
}

void IsamIndex::write_page() {
  assert(used() <= limit());  // inserts split an overflowing page before they write it
  file_->LD_WRITE(page_position_, page_.data());
}

// Walks the entries from byte 8, each 10 bytes of head plus its key. With a fixed key length of
// 20, three entries start at 8, 38 and 68 and end at 98, so the head must say 90 used bytes. Must
// run after each change to the count, the used bytes or an entry's size, since the accessors rely
// on these offsets.
void IsamIndex::index_page(bool check) {
  const int n = count();
  const int bytes = used();
  const int capacity = static_cast<int>(page_.size()) - kPageHead;
  // Without check, the used bytes may exceed one page, as before a split, and an empty page may
  // have a right pointer: new_root passes through that state before it inserts its entry.
  const bool head_sound = n >= 0 && bytes >= 0 && bytes <= (check ? limit() : capacity) &&
                          (n > 0 || is_leaf() || !check);
  if (!head_sound) isam_error("IS_READ", "ISAM-Seite defekt");
  offsets_.clear();
  int offset = kPageHead;
  for (int i = 1; i <= n; ++i) {
    // The entry's head must lie within the used bytes before its key length is read from it.
    if (offset + kEntryHead > kPageHead + bytes) isam_error("IS_READ", "ISAM-Seite defekt");
    const int key_length = ifmt::EntryKeyLength(PageLayout(), page_.data() + offset);
    const bool length_sound = key_length_ != 0 ? key_length == key_length_
                                               : key_length >= 1 && key_length <= kMaxKeyLength;
    if (!length_sound) isam_error("IS_READ", "ISAM-Seite defekt");
    offsets_.push_back(offset);
    offset += kEntryHead + key_length;
  }
  if (offset != kPageHead + bytes) isam_error("IS_READ", "ISAM-Seite defekt");
  // The extra offset gives the last entry its size and lets insert_at append at count + 1.
  offsets_.push_back(offset);
}

int IsamIndex::count() const { return ifmt::PageCount(PageLayout(), page_.data()); }
int IsamIndex::used() const { return ifmt::PageUsed(PageLayout(), page_.data()); }
std::int64_t IsamIndex::right_pointer() const {
  return ifmt::PageRightmost(PageLayout(), page_.data());
}

unsigned char* IsamIndex::entry(int i) {
  return page_.data() + offsets_[static_cast<std::size_t>(i - 1)];
}
const unsigned char* IsamIndex::entry(int i) const {
  return page_.data() + offsets_[static_cast<std::size_t>(i - 1)];
}
int IsamIndex::entry_size(int i) const {
  return offsets_[static_cast<std::size_t>(i)] - offsets_[static_cast<std::size_t>(i - 1)];
}

std::int64_t IsamIndex::child(int i) const {
  return i <= count() ? ifmt::EntryLeft(PageLayout(), entry(i)) : right_pointer();
}

void IsamIndex::set_child(int i, std::int64_t page) {
  if (i <= count()) {
    ifmt::SetEntryLeft(PageLayout(), entry(i), page);
  } else {
    ifmt::SetPageRightmost(PageLayout(), page_.data(), page);
  }
}

void IsamIndex::push(std::int64_t page, int entry_number) {
  if (static_cast<int>(stack_.size()) >= kMaxLevels) isam_error("IS_PUSH", "ISAM - Stacküberlauf");
  stack_.push_back({page, entry_number});
}

IsamIndex::Frame IsamIndex::pop() {
  const Frame frame = stack_.back();
  stack_.pop_back();
  return frame;
}

// Takes i from 1 to count + 1. The entry keeps the child set in the key buffer, and the entry it
// displaces keeps its own. The page may exceed limit() afterwards; the caller must then split it
// before writing.
void IsamIndex::insert_at(int i) {
  const int size = kEntryHead + ifmt::EntryKeyLength(PageLayout(), key_buffer_.data());
  const int at = offsets_[static_cast<std::size_t>(i - 1)];
  const int end = offsets_.back();
  std::memmove(page_.data() + at + size, page_.data() + at, static_cast<std::size_t>(end - at));
  std::memcpy(page_.data() + at, key_buffer_.data(), static_cast<std::size_t>(size));
  ifmt::SetPageCount(PageLayout(), page_.data(), count() + 1);
  ifmt::SetPageUsed(PageLayout(), page_.data(), used() + size);
  index_page(false);
}

// Takes i from 1 to count; the entry's child pointer goes with it.
void IsamIndex::remove_at(int i) {
  const int size = entry_size(i);
  const int at = offsets_[static_cast<std::size_t>(i - 1)];
  const int end = offsets_.back();
  std::memmove(page_.data() + at, page_.data() + at + size,
               static_cast<std::size_t>(end - at - size));
  std::fill(page_.begin() + (end - size), page_.begin() + end, 0);
  // Count and used bytes must both be updated before index_page, which compares them with the
  // entries.
  ifmt::SetPageCount(PageLayout(), page_.data(), count() - 1);
  ifmt::SetPageUsed(PageLayout(), page_.data(), used() - size);
  index_page(false);
}

void IsamIndex::copy_to_key_buffer(int i) {
  // Clears the rest of a longer key that was in the buffer before.
  std::fill(key_buffer_.begin(), key_buffer_.end(), 0);
  std::memcpy(key_buffer_.data(), entry(i), static_cast<std::size_t>(entry_size(i)));
}

}  // namespace dvdb51
