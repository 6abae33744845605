// SList and its iterator. Invariant: first_ and last_ are both null or both set; following
// next_ from first_ reaches last_ after count_ links.
#include "Qvtcom/base/slist.h"

SLink* SList::Prepare(void* data, SLink* link) {
  if (link == nullptr) link = new SLink(SLink::kAllocatedByList);
  link->data_ = data;
  return link;
}

SLink* SList::Insert(void* data, SLink* link) {
  link = Prepare(data, link);
  link->next_ = first_;
  first_ = link;
  if (last_ == nullptr) last_ = link;
  ++count_;
  return link;
}

SLink* SList::Push(void* data) { return Insert(data, nullptr); }

SLink* SList::Add(void* data, SLink* link) {
  link = Prepare(data, link);
  link->next_ = nullptr;
  if (last_ != nullptr) {
    last_->next_ = link;
  } else {
    first_ = link;
  }
  last_ = link;
  ++count_;
  return link;
}

void* SList::Pop() {
  if (first_ == nullptr) return nullptr;
  void* data = first_->data_;
  Delete(first_);
  return data;
}

void SList::Delete(SLink* link) {
  if (first_ == nullptr) return;
  if (link == nullptr) link = first_;
  // Callers pass the first link; any other is looked up so that removing it cannot cut the
  // list (taking its successor as the new first link would drop the elements before it).
  SLink* before = nullptr;
  if (link != first_) {
    before = first_;
    while (before != nullptr && before->next_ != link) before = before->next_;
    if (before == nullptr) return;  // not in this list
  }
  if (before != nullptr) {
    before->next_ = link->next_;
  } else {
    first_ = link->next_;
  }
  if (last_ == link) last_ = before;
  link->next_ = nullptr;
  --count_;
  if (link->flag_ == SLink::kAllocatedByList) delete link;
}

void* SList::Next(const SLink* link) const {
  if (link == nullptr || link->next_ == nullptr) return nullptr;
  return link->next_->data_;
}

SListIterator::SListIterator(SList& list) : list_(&list) { GoTop(); }

void* SListIterator::Take(SLink* link) {
  current_ = link;
  saved_next_ = link != nullptr ? link->NextLink() : nullptr;
  return link != nullptr ? link->Data() : nullptr;
}

void* SListIterator::GoTop() { return Take(list_->TopNode()); }

void* SListIterator::Next() {
  if (saved_next_ == nullptr) {
    current_ = nullptr;
    return nullptr;
  }
  return Take(saved_next_);
}
