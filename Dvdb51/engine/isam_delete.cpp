// IsamIndex's deletes. An entry of a leaf leaves its page; an entry of an inner page is
// replaced by its in-order predecessor (the last entry of the leaf below it), which keeps
// the deleted entry's child. The predecessor leaves its leaf first and the tree is
// rebalanced; then the inner entry is found again by searching and replaced, as a remove
// and an insert at its place, so a longer predecessor key that no longer fits the page
// splits it instead of overflowing it.
//
// Rebalancing, from the page an entry left:
//   the root: written; an empty leaf root is freed (the path becomes empty), an empty
//             inner root takes over its only child's page;
//   a page using at least half of page size - 8 bytes: written;
//   an underfull page: merged with its right neighbour (a rightmost child with its left
//             one), the parent's separator between the two runs with the left run's right
//             pointer as its child; the neighbour's slot is freed and the parent, one entry
//             shorter, is checked in turn. When the merged entries do not fit one page,
//             the two pages share them instead: split at the middle as an insert splits,
//             the middle replacing the separator in the parent (which may split the
//             parent), and the rebalancing ends.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/isam_index.h"

namespace ifmt = qvtdb::isam_format;

namespace dvdb51 {
namespace {

const ifmt::IndexLayout& DeleteLayout() { return ifmt::kPreviousIndexLayout; }
constexpr int kPageHeadBytes = 8;

}  // namespace

void IsamIndex::rebalance() {
  for (;;) {
    if (stack_.empty()) {
      if (count() > 0) {
        write_page();
      } else if (is_leaf()) {
        file_->LD_SETFREE(page_position_);
        set_root(0);
      } else {
        // The root's only child moves into the root's slot.
        const std::int64_t root_slot = page_position_;
        const std::int64_t only_child = right_pointer();
        read_page(only_child);
        page_position_ = root_slot;
        write_page();
        file_->LD_SETFREE(only_child);
      }
      return;
    }
    if (used() >= limit() / 2) {
      write_page();
      return;
    }

    const std::vector<unsigned char> underfull(page_.begin(), page_.begin() + page_size_);
    const std::int64_t underfull_slot = page_position_;
    const Frame parent = pop();
    read_page(parent.page);
    const bool with_right = parent.entry <= count();
    const int separator = with_right ? parent.entry : count();
    const std::int64_t neighbour_slot = child(separator + (with_right ? 1 : 0));
    const std::int64_t left_slot = with_right ? underfull_slot : neighbour_slot;
    const std::int64_t right_slot = with_right ? neighbour_slot : underfull_slot;
    const std::vector<unsigned char> parent_image(page_.begin(), page_.begin() + page_size_);
    copy_to_key_buffer(separator);

    // Left run, separator (child: the left run's right pointer), right run.
    read_page(neighbour_slot);
    const std::vector<unsigned char> neighbour(page_.begin(), page_.begin() + page_size_);
    const std::vector<unsigned char>& left = with_right ? underfull : neighbour;
    const std::vector<unsigned char>& right = with_right ? neighbour : underfull;
    const int left_used = ifmt::PageUsed(DeleteLayout(), left.data());
    const int right_used = ifmt::PageUsed(DeleteLayout(), right.data());
    std::fill(page_.begin(), page_.end(), 0);
    std::memcpy(page_.data() + kPageHeadBytes, left.data() + kPageHeadBytes,
                static_cast<std::size_t>(left_used));
    ifmt::SetPageRightmost(DeleteLayout(), page_.data(),
                           ifmt::PageRightmost(DeleteLayout(), right.data()));
    ifmt::SetPageCount(DeleteLayout(), page_.data(), ifmt::PageCount(DeleteLayout(), left.data()));
    ifmt::SetPageUsed(DeleteLayout(), page_.data(), left_used);
    index_page(false);
    ifmt::SetEntryLeft(DeleteLayout(), key_buffer_.data(),
                       ifmt::PageRightmost(DeleteLayout(), left.data()));
    insert_at(count() + 1);
    const int separator_end = offsets_.back();
    std::memcpy(page_.data() + separator_end, right.data() + kPageHeadBytes,
                static_cast<std::size_t>(right_used));
    ifmt::SetPageCount(DeleteLayout(), page_.data(),
                       count() + ifmt::PageCount(DeleteLayout(), right.data()));
    ifmt::SetPageUsed(DeleteLayout(), page_.data(), used() + right_used);
    index_page(false);

    if (used() > limit()) {
      // The two pages share the entries; the middle replaces the separator.
      split_page(left_slot, right_slot);
      std::copy(parent_image.begin(), parent_image.end(), page_.begin());
      std::fill(page_.begin() + page_size_, page_.end(), 0);
      page_position_ = parent.page;
      index_page(false);
      remove_at(separator);
      entry_number_ = separator;
      insert_entry();
      return;
    }

    // One page: the underfull page's slot keeps the merged entries.
    page_position_ = underfull_slot;
    write_page();
    file_->LD_SETFREE(neighbour_slot);
    std::copy(parent_image.begin(), parent_image.end(), page_.begin());
    std::fill(page_.begin() + page_size_, page_.end(), 0);
    page_position_ = parent.page;
    index_page(false);
    remove_at(separator);
    set_child(separator, underfull_slot);
  }
}

void IsamIndex::delete_current() {
  if (is_leaf()) {
    remove_at(entry_number_);
    rebalance();
    return;
  }
  // An inner entry: its predecessor leaves its leaf first.
  std::vector<unsigned char> deleted(key_buffer_);
  (void)step_prev();
  copy_to_key_buffer(entry_number_);
  std::vector<unsigned char> predecessor(key_buffer_);
  remove_at(entry_number_);
  rebalance();

  // Then the inner entry, wherever the rebalancing left it, becomes the predecessor.
  key_buffer_ = deleted;
  if (start_search() != kFound) isam_error("IS_DELETE", "ISAM-Seite defekt");
  const std::int64_t kept_child = child(entry_number_);
  remove_at(entry_number_);
  key_buffer_ = predecessor;
  ifmt::SetEntryLeft(DeleteLayout(), key_buffer_.data(), kept_child);
  insert_entry();
}

int IsamIndex::IS_DELETE(int n, const char* key, std::int64_t position) {
  return on_path("IS_DELETE", n, [&](bool) {
    load_key("IS_DELETE", key, position);
    const int found = start_search();
    int result = kMissing;
    if (found == kFound) {
      delete_current();
      count_change(-1);
      result = 0;
    }
    load_key("IS_DELETE", key, position);
    remember_for_refind();
    return result;
  });
}

}  // namespace dvdb51
