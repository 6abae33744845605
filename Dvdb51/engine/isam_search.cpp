// IsamIndex's searches and steps. A search goes down from the root, pushing the page and
// entry number of every level it passes (at most 14), to the first entry not smaller than
// the key buffer's (key, position); steps walk in key order from the entry they stand at:
//   step_next: the next entry of a leaf; past a leaf's last entry up the levels to the
//              first one with an entry at the number it came through; from an inner
//              entry down the following child's first entries to a leaf.
//   step_prev: the mirror image, through right pointers to last entries.
// The stack bounds every walk: a damaged tree whose pointers loop overflows it.
#include <algorithm>
#include <array>
#include <cstring>

#include "Dvdb51/engine/engine.h"
#include "Dvdb51/engine/isam_index.h"

namespace ifmt = qvtdb::isam_format;

namespace dvdb51 {
namespace {

const ifmt::IndexLayout& SearchLayout() { return ifmt::kPreviousIndexLayout; }
constexpr int kKeyOffset = 10;

int SignOf(std::int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

void IsamIndex::load_key(const char* operation, const char* key, std::int64_t position) {
  if (key == nullptr) key = "";
  int length = 0;
  if (key_length_ != 0) {
    length = key_length_;
  } else {
    while (length <= kMaxKeyText && key[length] != '\0') ++length;
    if (length > kMaxKeyText) isam_error(operation, "Schlüssel zu lang");
    ++length;  // variable keys carry their zero
  }
  std::fill(key_buffer_.begin(), key_buffer_.end(), 0);
  ifmt::SetEntryHead(SearchLayout(), key_buffer_.data(), length, 0, position);
  // A fixed key takes the text up to its zero, filled with zeros to the key length.
  for (int i = 0; i < length && key[i] != '\0'; ++i)
    key_buffer_[static_cast<std::size_t>(kKeyOffset + i)] = static_cast<unsigned char>(key[i]);
}

void IsamIndex::load_current_key() {
  std::fill(key_buffer_.begin(), key_buffer_.end(), 0);
  ifmt::SetEntryHead(SearchLayout(), key_buffer_.data(), static_cast<int>(current_key_.size()), 0,
                     current_position_);
  std::copy(current_key_.begin(), current_key_.end(), key_buffer_.begin() + kKeyOffset);
}

int IsamIndex::compare_entry(int i, bool keys_only) const {
  const unsigned char* e = entry(i);
  // The entry's key in a zero-filled copy, so that a comparison over the search key's
  // length never reads past the entry.
  std::array<char, kMaxKeyLength + 2> entry_key{};
  std::memcpy(entry_key.data(), e + kKeyOffset,
              static_cast<std::size_t>(ifmt::EntryKeyLength(SearchLayout(), e)));
  const int order =
      compare_(entry_key.data(), reinterpret_cast<const char*>(key_buffer_.data() + kKeyOffset),
               ifmt::EntryKeyLength(SearchLayout(), key_buffer_.data()));
  if (order != 0 || keys_only) return SignOf(order);
  return SignOf(ifmt::EntryRecord(SearchLayout(), e) -
                ifmt::EntryRecord(SearchLayout(), key_buffer_.data()));
}

int IsamIndex::start_search() {
  stack_.clear();
  if (root() == 0) return kEmpty;
  return search_down(root());
}

int IsamIndex::search_down(std::int64_t page) {
  for (;;) {
    read_page(page);
    const int n = count();
    int i = 1;
    int order = 1;
    while (i <= n && (order = compare_entry(i, false)) < 0) ++i;
    entry_number_ = i;
    if (i <= n) {
      if (order == 0) return kFound;
      if (child(i) == 0) return kGreater;
    } else if (is_leaf()) {
      return kNoGreater;
    }
    push(page, i);
    page = child(i);
  }
}

void IsamIndex::descend_to_leaf(std::int64_t page, bool last) {
  for (;;) {
    read_page(page);
    if (count() == 0) isam_error("IS_READ", "ISAM-Seite defekt");  // only a root may be empty
    if (is_leaf()) {
      entry_number_ = last ? count() : 1;
      return;
    }
    const int through = last ? count() + 1 : 1;
    push(page, through);
    page = child(through);
  }
}

int IsamIndex::step_next() {
  if (!is_leaf()) {
    const int through = entry_number_ + 1;
    push(page_position_, through);
    descend_to_leaf(child(through), false);
    return kFound;
  }
  if (entry_number_ < count()) {
    ++entry_number_;
    return kFound;
  }
  while (!stack_.empty()) {
    const Frame frame = pop();
    read_page(frame.page);
    if (frame.entry <= count()) {
      entry_number_ = frame.entry;
      return kFound;
    }
  }
  return kNoGreater;
}

int IsamIndex::step_prev() {
  if (!is_leaf()) {
    push(page_position_, entry_number_);
    descend_to_leaf(child(entry_number_), true);
    return kFound;
  }
  if (entry_number_ > 1) {
    --entry_number_;
    return kFound;
  }
  while (!stack_.empty()) {
    const Frame frame = pop();
    read_page(frame.page);
    if (frame.entry > 1) {
      entry_number_ = frame.entry - 1;
      return kFound;
    }
  }
  return kGreater;
}

IsamIndex::Place IsamIndex::save_place() const { return {stack_, page_position_, entry_number_}; }

void IsamIndex::restore_place(const Place& place) {
  read_page(place.page);
  stack_ = place.stack;
  entry_number_ = place.entry;
}

std::int64_t IsamIndex::take_current() {
  const unsigned char* e = entry(entry_number_);
  const int length = ifmt::EntryKeyLength(SearchLayout(), e);
  current_key_.assign(e + kKeyOffset, e + kKeyOffset + length);
  current_position_ = ifmt::EntryRecord(SearchLayout(), e);
  has_current_ = true;
  refind_ = false;
  return current_position_;
}

void IsamIndex::remember_for_refind() {
  const int length = ifmt::EntryKeyLength(SearchLayout(), key_buffer_.data());
  current_key_.assign(key_buffer_.begin() + kKeyOffset, key_buffer_.begin() + kKeyOffset + length);
  current_position_ = ifmt::EntryRecord(SearchLayout(), key_buffer_.data());
  has_current_ = true;
  refind_ = true;
}

int IsamIndex::IS_SEARCH(int n, const char* key, std::int64_t* position) {
  return on_path("IS_SEARCH", n, [&](bool) {
    load_key("IS_SEARCH", key, *position);
    const bool keys_only = *position == 0;
    int result = start_search();
    if (result == kNoGreater && count() == 0) result = kEmpty;  // an empty root leaf
    if (result == kEmpty) {
      clear_current();
      *position = 0;
      return kEmpty;
    }
    if (result == kNoGreater) {
      // Back to the leaf's last entry; its in-order successor, if any, lies further up.
      entry_number_ = count();
      if (!stack_.empty()) {
        const Place last = save_place();
        if (step_next() == kFound) {
          result = compare_entry(entry_number_, keys_only);
        } else {
          restore_place(last);
        }
      }
    } else if (result == kGreater && keys_only && compare_entry(entry_number_, true) == 0) {
      result = kFound;
    }
    *position = take_current();
    return result;
  });
}

int IsamIndex::IS_NEXT(int n, int direction, std::int64_t* position) {
  return on_path("IS_NEXT", n, [&](bool changed) {
    if (!has_current_) {
      *position = 0;
      return kNoCurrent;
    }
    int result = 0;
    if (changed || refind_) {
      // The tree changed under the current entry: find it again. When it is gone, the
      // search stands at its successor (or behind the last entry of a leaf), and a step
      // back gives its predecessor.
      load_current_key();
      const int found = start_search();
      if (found == kFound) {
        result = step(direction);
      } else if (found == kEmpty || (found == kNoGreater && count() == 0)) {
        result = direction == 0 ? kNoGreater : kGreater;
      } else if (found == kGreater) {
        result = direction == 0 ? kFound : step_prev();
      } else {
        entry_number_ = count();
        result = direction == 0 ? step_next() : kFound;
      }
    } else {
      result = step(direction);
    }
    if (result != kFound) {
      clear_current();
      *position = 0;
      return result;
    }
    *position = take_current();
    return kFound;
  });
}

}  // namespace dvdb51
