// Searching and stepping along a key path: the descent from the root, the in-order
// successor and predecessor over the stack of frames, and the public Search and Next.
// Pages of fixed-length keys are searched by bisection, pages of variable-length keys
// entry by entry; both find the first entry that is not less than the target.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Qvtdb/index/isamfile.h"
#include "Qvtdb/index/keypath.h"

namespace ifmt = qvtdb::isam_format;

int KeyPath::StartSearch(const DBKeyRequest& request, const LockOwner* owner) {
  ClearStack();
  LoadWork(request);
  pos_ = Root();
  idx_ = 1;
  Push();  // the bottom frame: popping it means leaving the tree at the top
  if (pos_ == 0) return kEmpty;
  return Descend(request, owner);
}

int KeyPath::Descend(const DBKeyRequest& request, const LockOwner* owner) {
  LFileCacheBuffer* parent = nullptr;  // the page above, where its buffer is known
  int link = 0;                        // and the child's number there
  for (;;) {
    if (!VisitPage(owner, parent, link)) return kNotCached;
    PrefetchForSearch();
    const int count = Count();
    int index = 1;
    int order = 1;
    bool key_equal = false;  // of the entry whose order is `order`
    if (shape_.fixed_key_length != 0) {
      // The first entry not below the request. Where that is an entry of the page, the
      // bisection compared it last of all the entries it moved its upper end to, so its
      // order is known without a comparison more.
      int high = count + 1;
      if (work_lead_.of != nullptr && work_in_place_ && count > 0) {
        // Most probes are decided by the lead words alone: the entry's key in place, no
        // position set and no call through the request; the rest compare fully.
        const unsigned char* first = view_ + qvtdb::isam_page::EntryOffset(view_, shape_, 1);
        const char* first_lead = reinterpret_cast<const char*>(ifmt::EntryKey(Layout(), first)) +
                                 work_lead_.offset;
        const std::ptrdiff_t stride = shape_.fixed_key_length + Layout().entry_head_size;
        while (index < high) {
          const int middle = (index + high) / 2;
          int compared = LeadOrder(first_lead + (middle - 1) * stride);
          bool equal = false;
          if (compared == 0) {
            SetIndex(middle);
            compared = CompareEntry(request);
            equal = entry_key_equal_;
          }
          if (compared < 0) {
            index = middle + 1;
          } else {
            high = middle;
            order = compared;
            key_equal = equal;
          }
        }
      }
      while (index < high) {
        const int middle = (index + high) / 2;
        SetIndex(middle);
        const int compared = CompareEntry(request);
        if (compared < 0) {
          index = middle + 1;
        } else {
          high = middle;
          order = compared;
          key_equal = entry_key_equal_;
        }
      }
      if (index <= count) SetIndex(index);
    } else {
      SetIndex(1);
      for (; index <= count; ++index) {
        order = CompareEntry(request);
        if (order >= 0) break;
        entry_offset_ += ifmt::EntrySize(Layout(), Current());
      }
      idx_ = index;
      key_equal = index <= count && entry_key_equal_;
    }

    descent_key_equal_ = index <= count && key_equal;
    std::int64_t child = 0;
    if (index <= count) {
      if (order == 0) return kFound;
      child = ifmt::EntryLeft(Layout(), Current());
      if (child == 0) return kGreater;
    } else {
      SetIndex(count + 1);
      child = ifmt::PageRightmost(Layout(), view_);
      if (child == 0) return kNoGreater;
    }
    parent = view_buffer_;
    link = index;
    Push();
    pos_ = child;
  }
}

int KeyPath::NextEntry(const LockOwner* owner) {
  if (stack_.empty()) return kNoPosition;
  ++idx_;
  // Into the subtree behind the entry, down to its leftmost leaf.
  while (IsInternal()) {
    const std::int64_t child = ChildAt(idx_);
    Push();
    pos_ = child;
    if (!VisitPage(owner)) return kNotCached;
    idx_ = 1;
  }
  // Up while past the end of a page; the entry a frame went down before is next.
  while (idx_ > Count()) {
    Pop();
    if (stack_.empty()) return kNoGreater;
    if (!VisitPage(owner)) return kNotCached;
  }
  SetIndex(idx_);
  return 0;
}

int KeyPath::PrevEntry(const LockOwner* owner) {
  if (stack_.empty()) return kNoPosition;
  // Into the subtree before the entry, down to its rightmost leaf.
  while (IsInternal()) {
    const std::int64_t child = ChildAt(idx_);
    Push();
    pos_ = child;
    if (!VisitPage(owner)) return kNotCached;
    idx_ = Count() + 1;
  }
  // Back; up while before the start of a page.
  --idx_;
  while (idx_ < 1) {
    Pop();
    if (stack_.empty()) return kGreater;
    if (!VisitPage(owner)) return kNotCached;
    --idx_;
  }
  SetIndex(idx_);
  return 0;
}

int KeyPath::Search(DBKeyRequest& request, const LockOwner* owner) {
  CheckRequest(request, qvtdb::kOpIsSearch);
  upcoming_count_ = 0;
  named_ = Named{};
  return Locked(qvtdb::kOpIsSearch, owner, [&](bool /*changed*/) {
    place_ = Place::kNone;
    insert_place_.valid = false;
    int result = StartSearch(request, owner);
    if (result == kNotCached) return kNotCached;
    // A search by key alone stands on an entry with its key when the descent's last
    // comparison of that entry said so (the entry's position is greater than none).
    bool key_equal = result != kEmpty && result != kNoGreater && descent_key_equal_;
    const bool missing_key_possible =
        request.Position() == 0 && (result == kGreater || result == kNoGreater);
    if (missing_key_possible && !key_equal) RememberInsertPlace(request, stack_.size());
    if (result == kEmpty) {
      ClearStack();
      request.SetPosition(0);
      return kEmpty;
    }
    if (result == kNoGreater && Depth() > 1) {
      // The leaf ended; the next entry, if there is one, stands in a page above.
      idx_ = Count();
      const int next = NextEntry(owner);
      if (next == kNotCached) return kNotCached;
      if (next == 0) {
        const int order = CompareEntry(request);
        result = order > 0 ? kGreater : (order == 0 ? kFound : kNoGreater);
        key_equal = entry_key_equal_;
      }
    }
    if (result == kNoGreater) {
      ClearStack();
      insert_place_.valid = missing_key_possible;
      return kNoGreater;
    }
    if (request.Position() == 0 && key_equal) result = kFound;
    // Only a key without entries is inserted where the search ended.
    insert_place_.valid = missing_key_possible && result != kFound;
    Push();
    GetEntry(request);
    place_ = Place::kHere;
    return result;
  });
}

int KeyPath::Refind(DBKeyRequest& request, const LockOwner* owner, int backwards) {
  switch (StartSearch(request, owner)) {
    case kNotCached:
      return kNotCached;
    case kEmpty:
      return kEmpty;
    case kFound:
      return backwards != 0 ? PrevEntry(owner) : NextEntry(owner);
    case kGreater:
      // The entry returned last is gone; this one followed it.
      return backwards != 0 ? PrevEntry(owner) : 0;
    default:  // kNoGreater: past the last entry of a leaf
      if (backwards != 0) return PrevEntry(owner);
      idx_ = Count();
      return NextEntry(owner);
  }
}

void KeyPath::NoteUpcoming(int backwards) {
  upcoming_count_ = 0;
  const Named before = named_;
  named_ = Named{};
  if (IsInternal()) return;  // the next step leads down into another page
  const int count = Count();
  const int step = backwards != 0 ? -1 : 1;
  // A leaf of variable keys has no way back but from its start.
  if (count < 1 || (shape_.fixed_key_length == 0 && backwards != 0)) return;
  // The entries of the read-ahead window that the step before named are on their way:
  // along one leaf that the path did not change meanwhile, each step names one entry more.
  int from = idx_ + step;
  if (before.page == pos_ && before.page != 0 && before.step == step &&
      before.counter == seen_counter_) {
    // Asked for in batches: requests one behind the other let the processor find their
    // pages at the same time, where one a step waits for each page alone.
    if ((before.through - idx_) * step >= kReadAhead / 2) {
      named_ = before;
      return;
    }
    from = step > 0 ? std::max(from, before.through + 1) : std::min(from, before.through - 1);
  }
  const int last = std::clamp(idx_ + step * kReadAhead, 1, count);
  named_ = Named{pos_, step, seen_counter_, from - step};
  if (step > 0 ? from > last : from < last) return;
  int offset = entry_offset_;
  if (shape_.fixed_key_length != 0) {
    const int size = shape_.fixed_key_length + Layout().entry_head_size;
    offset = qvtdb::isam_page::EntryOffset(view_, shape_, from);
    for (int index = from; step > 0 ? index <= last : index >= last; index += step) {
      upcoming_[static_cast<std::size_t>(upcoming_count_++)] =
          ifmt::EntryRecord(Layout(), view_ + offset);
      offset += step * size;
    }
  } else {
    for (int index = idx_ + 1; index <= last; ++index) {
      offset += ifmt::EntrySize(Layout(), view_ + offset);
      if (index >= from)
        upcoming_[static_cast<std::size_t>(upcoming_count_++)] =
            ifmt::EntryRecord(Layout(), view_ + offset);
    }
  }
  named_.through = last;
}

int KeyPath::Next(DBKeyRequest& request, const LockOwner* owner, int backwards) {
  CheckRequest(request, qvtdb::kOpIsNext);
  upcoming_count_ = 0;
  return Locked(qvtdb::kOpIsNext, owner, [&](bool changed) {
    int moved = kNoPosition;
    bool here = place_ == Place::kHere && !changed;
    if (here) {
      Pop();  // the current position, pushed last
      if (!VisitPage(owner)) return kNotCached;
      here = idx_ >= 1 && idx_ <= Count();
    }
    if (here) {
      SetIndex(idx_);
      moved = backwards != 0 ? PrevEntry(owner) : NextEntry(owner);
    } else if (place_ != Place::kNone) {
      moved = Refind(request, owner, backwards);
    }
    if (moved == kNotCached) return kNotCached;
    if (moved != 0) {
      ClearStack();
      place_ = Place::kNone;
      request.SetPosition(0);
      return moved;
    }
    NoteUpcoming(backwards);
    Push();
    GetEntry(request);
    place_ = Place::kHere;
    return 0;
  });
}
