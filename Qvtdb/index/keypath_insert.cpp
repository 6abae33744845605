// Inserting into a key path. An entry goes into its leaf; a page that no longer fits in
// P - 16 bytes splits: the entries before the middle move to a new page, those behind it
// stay at the old position (so the parent's links to it stay right), and the middle goes
// up into the parent, before the entry the search went down from, with the new page as
// its left child. A root that splits gets a new root page above it.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"

namespace ifmt = qvtdb::isam_format;

int KeyPath::Insert(DBKeyRequest& request, const LockOwner* owner) {
  CheckRequest(request, qvtdb::kOpIsInsert);
  upcoming_count_ = 0;
  named_ = Named{};
  return Locked(qvtdb::kOpIsInsert, owner, [&](bool /*changed*/) {
    const bool placed = StandOnInsertPlace(request, owner);
    insert_place_.valid = false;
    const int found = placed ? kGreater : StartSearch(request, owner);
    if (found != kFound) {
      CountKeys(1);
      if (found == kEmpty) {
        NewRoot(0, 0);
      } else {
        if (IsInternal()) Raise(qvtdb::kOpIsInsert, qvtdb::kMsgInsertInNode);
        InsertEntry(0, owner);
      }
    }
    ClearStack();
    place_ = Place::kStale;  // Next goes on from the request's entry
    return 0;
  });
}

void KeyPath::RememberInsertPlace(const DBKeyRequest& request, std::size_t depth) {
  InsertPlace& place = insert_place_;
  place.counter = seen_counter_;
  place.root = Root();
  place.stack.assign(stack_.begin(), stack_.begin() + depth);
  place.page = pos_;
  place.index = idx_;
  place.key_length = request.KeyLength();
  std::memcpy(place.key.data(), request.KeyBytes(), static_cast<std::size_t>(place.key_length));
}

bool KeyPath::StandOnInsertPlace(const DBKeyRequest& request, const LockOwner* owner) {
  const InsertPlace& place = insert_place_;
  // The counter as LockPath read it under the lock: equal when nobody changed the path.
  if (!place.valid || place.counter != seen_counter_ || place.root != Root() ||
      place.key_length != request.KeyLength() ||
      std::memcmp(place.key.data(), request.KeyBytes(), static_cast<std::size_t>(place.key_length)) != 0)
    return false;
  LoadWork(request);
  stack_.assign(place.stack.begin(), place.stack.end());
  pos_ = place.page;
  ReadPage(owner);
  const int count = Count();
  bool fits = !IsInternal() && place.index >= 1 && place.index <= count + 1;
  // The entries beside the place still enclose the key: a cheap check that the hint
  // stands where a descent would end.
  if (fits && place.index > 1) {
    SetIndex(place.index - 1);
    fits = CompareEntry(request) < 0;
  }
  if (fits && place.index <= count) {
    SetIndex(place.index);
    fits = CompareEntry(request) > 0;
  }
  if (!fits) {
    ClearStack();
    return false;
  }
  SetIndex(place.index);
  return true;
}

void KeyPath::InsertEntry(std::int64_t left, const LockOwner* owner) {
  for (;;) {
    ifmt::SetEntryLeft(Layout(), work_.data(), left);
    if (InsertInPlace()) return;
    CopyCurrentPage();  // before the next page read reuses the cache buffer
    InsertIntoPage();
    if (Used() <= shape_.Capacity()) {
      WritePage(page_.data());
      return;
    }
    const unsigned char* page = page_.data();
    const qvtdb::isam_page::Split split = qvtdb::isam_page::ChooseSplit(page, shape_);
    if (split.middle == 0) Raise(qvtdb::kOpIsInsert, qvtdb::kMsgWrongRecordLength);
    const int count = Count();
    const int behind = split.middle_offset + split.middle_size;
    const int right_bytes = Used() - split.left_bytes - split.middle_size;
    // Both halves hold an entry and fit a page, and the three parts are the whole page: a
    // split that broke one of these would lose entries or write past a page.
    assert(split.middle >= 2 && split.middle < count);
    assert(split.left_bytes > 0 && split.left_bytes <= shape_.Capacity());
    assert(right_bytes > 0 && right_bytes <= shape_.Capacity());
    assert(Layout().page_head_size + Used() == behind + right_bytes);

    std::fill(right_image_.begin(), right_image_.end(), 0);
    ifmt::SetPageRightmost(Layout(), right_image_.data(), ifmt::PageRightmost(Layout(), page));
    ifmt::SetPageCount(Layout(), right_image_.data(), count - split.middle);
    ifmt::SetPageUsed(Layout(), right_image_.data(), right_bytes);
    std::memcpy(right_image_.data() + Layout().page_head_size, page + behind,
                static_cast<std::size_t>(right_bytes));

    std::fill(left_image_.begin(), left_image_.end(), 0);
    ifmt::SetPageRightmost(Layout(), left_image_.data(), ifmt::EntryLeft(Layout(), page + split.middle_offset));
    ifmt::SetPageCount(Layout(), left_image_.data(), split.middle - 1);
    ifmt::SetPageUsed(Layout(), left_image_.data(), split.left_bytes);
    std::memcpy(left_image_.data() + Layout().page_head_size, page + Layout().page_head_size,
                static_cast<std::size_t>(split.left_bytes));

    std::memcpy(work_.data(), page + split.middle_offset,
                static_cast<std::size_t>(split.middle_size));
    work_[static_cast<std::size_t>(split.middle_size)] = 0;

    Touch();
    const std::int64_t old_page = pos_;
    const std::int64_t new_page = file_->NewPage();
    pos_ = new_page;
    WritePage(left_image_.data());
    pos_ = old_page;
    WritePage(right_image_.data());

    Pop();
    if (stack_.empty()) {  // the root split
      NewRoot(new_page, old_page);
      return;
    }
    ReadPage(owner);
    SetIndex(idx_);
    left = new_page;
  }
}

bool KeyPath::InsertInPlace() {
  if (view_ == page_.data() || Used() + WorkSize() > shape_.Capacity()) return false;
  LFileCacheBuffer* buffer = nullptr;
  unsigned char* page = file_->PageForChange(pos_, &buffer);
  if (page == nullptr) return false;
  assert(page == view_);  // the page the search stands on, in the same cache buffer
  Touch();
  qvtdb::isam_page::InsertAt(Layout(), page, entry_offset_, work_.data(), WorkSize());
  assert(PageFits(page));
  // Changed here from a checked page, as WritePage's pages are.
  buffer->checked_as = shape_.fixed_key_length;
  return true;
}

void KeyPath::NewRoot(std::int64_t left, std::int64_t rightmost) {
  Touch();
  const std::int64_t root = file_->NewPage();
  SetRoot(root);
  ifmt::SetEntryLeft(Layout(), work_.data(), left);
  std::fill(left_image_.begin(), left_image_.end(), 0);
  ifmt::SetPageRightmost(Layout(), left_image_.data(), rightmost);
  ifmt::SetPageCount(Layout(), left_image_.data(), 1);
  ifmt::SetPageUsed(Layout(), left_image_.data(), WorkSize());
  std::memcpy(left_image_.data() + Layout().page_head_size, work_.data(),
              static_cast<std::size_t>(WorkSize()));
  pos_ = root;
  WritePage(left_image_.data());
  ClearStack();
}
