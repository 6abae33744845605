// IsamIndex's inserts. An entry goes into its leaf before the first greater entry; a page
// that then uses more than page size - 8 bytes splits at its middle entry (with fixed
// keys the entry after the first count / 2, with variable keys the first entry before
// which half of the used bytes lie, or the one before it where the left half would not
// fit or the right one be empty):
// the entries before the middle go to a fresh slot, those after it stay, and the middle
// moves up into the parent level at the entry the search came through, splitting that
// in turn as needed, up to a new root.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/isam_index.h"

namespace ifmt = qvtdb::isam_format;

namespace dvdb51 {
namespace {

const ifmt::IndexLayout& InsertLayout() { return ifmt::kPreviousIndexLayout; }
constexpr int kHeadBytes = 8;

}  // namespace

void IsamIndex::split_page(std::int64_t left_slot, std::int64_t right_slot) {
  const int n = count();
  const auto bytes_before = [&](int i) {
    return offsets_[static_cast<std::size_t>(i - 1)] - kHeadBytes;
  };
  int middle = 0;
  if (key_length_ != 0) {
    middle = n / 2 + 1;
  } else {
    middle = 1;
    while (middle < n && bytes_before(middle) < used() / 2) ++middle;
    // A merge's overflow may be far above one page: the left half must fit as well.
    if (middle == n || bytes_before(middle) > limit()) --middle;
  }
  assert(n >= 3);
  middle = std::clamp(middle, 2, n - 1);

  // The left half in a page image of its own.
  std::vector<unsigned char> left(static_cast<std::size_t>(page_size_), 0);
  const int left_bytes = offsets_[static_cast<std::size_t>(middle - 1)] - kHeadBytes;
  std::memcpy(left.data() + kHeadBytes, page_.data() + kHeadBytes,
              static_cast<std::size_t>(left_bytes));
  ifmt::SetPageRightmost(InsertLayout(), left.data(), child(middle));
  ifmt::SetPageCount(InsertLayout(), left.data(), middle - 1);
  ifmt::SetPageUsed(InsertLayout(), left.data(), left_bytes);
  assert(left_bytes <= limit());
  file_->LD_WRITE(left_slot, left.data());

  // The middle entry moves up, with the left half below it.
  copy_to_key_buffer(middle);
  ifmt::SetEntryLeft(InsertLayout(), key_buffer_.data(), left_slot);

  // The right half stays in the buffer.
  const int right_from = offsets_[static_cast<std::size_t>(middle)];
  const int end = offsets_.back();
  std::memmove(page_.data() + kHeadBytes, page_.data() + right_from,
               static_cast<std::size_t>(end - right_from));
  std::fill(page_.begin() + kHeadBytes + (end - right_from), page_.end(), 0);
  ifmt::SetPageCount(InsertLayout(), page_.data(), n - middle);
  ifmt::SetPageUsed(InsertLayout(), page_.data(), end - right_from);
  index_page(false);
  page_position_ = right_slot;
  write_page();
}

void IsamIndex::new_root(std::int64_t right) {
  const std::int64_t slot = file_->LD_GETFREE();
  std::fill(page_.begin(), page_.end(), 0);
  ifmt::SetPageRightmost(InsertLayout(), page_.data(), right);
  index_page(false);
  insert_at(1);
  page_position_ = slot;
  write_page();
  set_root(slot);
  stack_.clear();
}

void IsamIndex::insert_entry() {
  insert_at(entry_number_);
  while (used() > limit()) {
    split_page(file_->LD_GETFREE(), page_position_);
    if (stack_.empty()) {
      new_root(page_position_);
      return;
    }
    const Frame parent = pop();
    read_page(parent.page);
    entry_number_ = parent.entry;
    insert_at(entry_number_);
  }
  write_page();
}

int IsamIndex::IS_INSERT(int n, const char* key, std::int64_t position) {
  return on_path("IS_INSERT", n, [&](bool) {
    load_key("IS_INSERT", key, position);
    int found = start_search();
    if (found == kNoGreater && count() == 0) found = kEmpty;  // an empty root leaf
    if (found == kFound) {
      (void)take_current();
      return 0;
    }
    count_change(1);
    if (found == kEmpty) {
      if (root() != 0) file_->LD_SETFREE(root());
      new_root(0);
    } else {
      if (!is_leaf()) isam_error("IS_INSERT", "Einfügen im Knoten versucht");
      insert_entry();
    }
    load_key("IS_INSERT", key, position);
    remember_for_refind();
    return 0;
  });
}

}  // namespace dvdb51
