// Deleting from a key path. An entry of an internal page gives way to its in-order
// predecessor (the last entry of a leaf), so entries only ever leave leaves. A page that
// falls below half of P - 16 bytes is merged with its right neighbour (a rightmost child
// with its left neighbour) and the separator between them comes down from the parent;
// when the merged page does not fit, it splits again as an insert does. A root left
// without entries takes over its only child's content at the root's position.
//
// With keys of variable length a predecessor can be longer than the entry it replaces
// and then does not fit into a full internal page. It is then taken out of its leaf for
// the moment, the entry is deleted from wherever it stands afterwards, and the
// predecessor goes back in just where the deleted entry was (no entry lies between them).
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"

namespace ifmt = qvtdb::isam_format;

int KeyPath::Delete(DBKeyRequest& request, const LockOwner* owner) {
  upcoming_count_ = 0;
  named_ = Named{};
  CheckRequest(request, qvtdb::kOpIsDelete);
  return Locked(qvtdb::kOpIsDelete, owner, [&](bool /*changed*/) {
    place_ = Place::kStale;  // Next goes on from the request's entry
    if (StartSearch(request, owner) != kFound) {
      ClearStack();
      return kMissing;
    }
    DeleteEntry(request, owner);
    CountKeys(-1);
    ClearStack();
    return 0;
  });
}

void KeyPath::DeleteEntry(const DBKeyRequest& request, const LockOwner* owner) {
  using EntryBytes = decltype(work_);
  std::vector<EntryBytes> lifted;  // predecessors taken out for the moment, largest first
  for (;;) {
    if (!IsInternal()) {
      RemoveLeafEntry(owner);
      break;
    }
    const int depth = Depth();
    const int old_size = ifmt::EntrySize(Layout(), Current());
    if (PrevEntry(owner) != 0) Raise(qvtdb::kOpIsDelete, qvtdb::kMsgIsamReadError);
    std::memcpy(work_.data(), Current(), static_cast<std::size_t>(ifmt::EntrySize(Layout(), Current())));
    work_[static_cast<std::size_t>(WorkSize())] = 0;
    while (Depth() > depth) Pop();
    ReadPage(owner);
    SetIndex(idx_);
    if (Used() - old_size + WorkSize() <= shape_.Capacity()) {
      ifmt::SetEntryLeft(Layout(), work_.data(), ifmt::EntryLeft(Layout(), Current()));
      RemoveFromPage();
      InsertIntoPage();
      WritePage(page_.data());
      if (PrevEntry(owner) != 0) Raise(qvtdb::kOpIsDelete, qvtdb::kMsgIsamReadError);
      RemoveLeafEntry(owner);  // the predecessor's old place
      break;
    }
    lifted.push_back(work_);
    if (PrevEntry(owner) != 0) Raise(qvtdb::kOpIsDelete, qvtdb::kMsgIsamReadError);
    RemoveLeafEntry(owner);
    if (StartSearch(request, owner) != kFound) Raise(qvtdb::kOpIsDelete, qvtdb::kMsgIsamReadError);
  }
  // Smallest first: each goes in just before the entry that followed the deleted one.
  for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) {
    const int found = StartSearch(request, owner);
    if (found == kFound) Raise(qvtdb::kOpIsDelete, qvtdb::kMsgIsamReadError);
    work_ = *it;
    if (found == kEmpty) {
      NewRoot(0, 0);
    } else {
      InsertEntry(0, owner);
    }
  }
}

void KeyPath::RemoveLeafEntry(const LockOwner* owner) {
  RemoveFromPage();
  WritePage(page_.data());
  if (Depth() < 2) {  // the leaf is the root
    if (Count() == 0) {
      Touch();
      file_->FreePage(pos_);
      SetRoot(0);
    }
    ClearStack();
    return;
  }
  if (Used() < shape_.Capacity() / 2) Rebalance(owner);
  ClearStack();
}

void KeyPath::Rebalance(const LockOwner* owner) {
  while (Depth() > 1) {
    // The parent, its index moved to the right page of the pair.
    Pop();
    ReadPage(owner);
    if (idx_ <= Count()) ++idx_;
    if (idx_ < 2) Raise(qvtdb::kOpIsDelete, qvtdb::kMsgIsamReadError);  // no separator
    Push();

    // The right page: kept as a copy, its record freed.
    const std::int64_t right = ChildAt(idx_);
    pos_ = right;
    ReadPage(owner);
    std::copy(page_.begin(), page_.begin() + shape_.page_size, right_image_.begin());
    Touch();
    file_->FreePage(right);

    // The separator comes down; the left page takes the right page's place.
    Pop();
    ReadPage(owner);
    SetIndex(idx_ - 1);
    std::memcpy(work_.data(), Current(), static_cast<std::size_t>(ifmt::EntrySize(Layout(), Current())));
    work_[static_cast<std::size_t>(WorkSize())] = 0;
    const std::int64_t left = ifmt::EntryLeft(Layout(), work_.data());
    RemoveFromPage();
    if (idx_ <= Count()) {
      ifmt::SetEntryLeft(Layout(), CurrentInBuffer(), left);
    } else {
      ifmt::SetPageRightmost(Layout(), page_.data(), left);
    }
    WritePage(page_.data());

    // The left page takes the right page's entries and rightmost child.
    Push();
    pos_ = left;
    ReadPage(owner);
    const int old_count = Count();
    const std::int64_t old_rightmost = ifmt::PageRightmost(Layout(), page_.data());
    const unsigned char* right_page = right_image_.data();
    const int right_used = ifmt::PageUsed(Layout(), right_page);
    // Two checked pages, each within P - 16 bytes, fit into the two pages of the buffer.
    assert(right_used >= 0 && Layout().page_head_size + Used() + right_used <= static_cast<int>(page_.size()));
    std::memcpy(page_.data() + Layout().page_head_size + Used(), right_page + Layout().page_head_size,
                static_cast<std::size_t>(right_used));
    ifmt::SetPageCount(Layout(), page_.data(), old_count + ifmt::PageCount(Layout(), right_page));
    ifmt::SetPageUsed(Layout(), page_.data(), Used() + right_used);
    ifmt::SetPageRightmost(Layout(), page_.data(), ifmt::PageRightmost(Layout(), right_page));
    SetIndex(old_count + 1);

    // The separator between the two halves, over the left page's old rightmost child.
    if (WorkSize() + Used() > shape_.Capacity()) {
      InsertEntry(old_rightmost, owner);  // splits the merged page; the parent is whole
      return;
    }
    ifmt::SetEntryLeft(Layout(), work_.data(), old_rightmost);
    InsertIntoPage();
    WritePage(page_.data());
    Pop();
    ReadPage(owner);
    if (Used() >= shape_.Capacity() / 2) return;
  }
  CollapseRoot(owner);
}

void KeyPath::CollapseRoot(const LockOwner* owner) {
  if (Count() != 0 || !IsInternal()) return;
  const std::int64_t root = pos_;
  const std::int64_t child = ifmt::PageRightmost(Layout(), page_.data());
  pos_ = child;
  ReadPage(owner);
  Touch();
  file_->FreePage(child);
  pos_ = root;
  WritePage(page_.data());
}
