// DList and its iterators. Invariant: first_ and last_ are both null or both set; following
// next_ from first_ reaches last_ after count_ links, and prev_ mirrors next_. A link that
// is in no list has null neighbours.
#include "Qvtcom/base/dlist.h"

void DList::Init() {
  first_ = nullptr;
  last_ = nullptr;
  count_ = 0;
}

DLink* DList::Prepare(void* data, DLink* link) {
  if (link == nullptr) link = new DLink(DLink::kAllocatedByList);
  link->data_ = data;
  return link;
}

DLink* DList::LinkBetween(DLink* link, DLink* prev, DLink* next) {
  link->prev_ = prev;
  link->next_ = next;
  if (prev != nullptr) {
    prev->next_ = link;
  } else {
    first_ = link;
  }
  if (next != nullptr) {
    next->prev_ = link;
  } else {
    last_ = link;
  }
  ++count_;
  return link;
}

DLink* DList::Insert(void* data, DLink* link) { return InsertBefore(data, nullptr, link); }

DLink* DList::Push(void* data) { return Insert(data, nullptr); }

DLink* DList::Add(void* data, DLink* link) { return AddAfter(data, nullptr, link); }

DLink* DList::InsertBefore(void* data, DLink* before, DLink* link) {
  if (before == nullptr) before = first_;
  link = Prepare(data, link);
  if (before == nullptr) return LinkBetween(link, nullptr, nullptr);  // empty list
  return LinkBetween(link, before->prev_, before);
}

DLink* DList::AddAfter(void* data, DLink* after, DLink* link) {
  if (after == nullptr) after = last_;
  link = Prepare(data, link);
  if (after == nullptr) return LinkBetween(link, nullptr, nullptr);  // empty list
  return LinkBetween(link, after, after->next_);
}

void DList::Delete(DLink* link) {
  if (link == nullptr) return;
  // A link without a predecessor must be the first one, and one without a successor the
  // last: otherwise it is in no list, and unlinking it would cut this list off.
  if ((link->prev_ == nullptr && link != first_) || (link->next_ == nullptr && link != last_))
    return;
  if (link->prev_ != nullptr) {
    link->prev_->next_ = link->next_;
  } else {
    first_ = link->next_;
  }
  if (link->next_ != nullptr) {
    link->next_->prev_ = link->prev_;
  } else {
    last_ = link->prev_;
  }
  link->next_ = nullptr;
  link->prev_ = nullptr;
  --count_;
  if (link->flag_ == DLink::kAllocatedByList) delete link;
}

void* DList::Pop() {
  if (first_ == nullptr) return nullptr;
  void* data = first_->data_;
  Delete(first_);
  return data;
}

void DList::Clear() {
  while (first_ != nullptr) Delete(first_);
}

int DListIterator::SetList(DList& list) {
  list_ = &list;
  GoTop();
  return current_ != nullptr ? 1 : 0;
}

void* DListIterator::Take(DLink* link) {
  current_ = link;
  return link != nullptr ? link->Data() : nullptr;
}

void* DListIterator::GoTop() { return Take(list_ != nullptr ? list_->TopNode() : nullptr); }

void* DListIterator::GoEnd() { return Take(list_ != nullptr ? list_->EndNode() : nullptr); }

void* DListIterator::Next() {
  if (current_ == nullptr) return nullptr;
  return Take(current_->NextLink());
}

void* DListIterator::Previous() {
  if (current_ == nullptr) return nullptr;
  return Take(current_->PrevLink());
}

void* DListIterator::GoTo(const void* data) {
  DLink* link = list_ != nullptr ? list_->TopNode() : nullptr;
  while (link != nullptr && link->Data() != data) link = link->NextLink();
  return Take(link);
}

void DListIterator::Delete() {
  if (current_ == nullptr || list_ == nullptr) return;
  list_->Delete(current_);
  current_ = nullptr;  // the link may be freed now
}

DListSIterator::DListSIterator(DList& list) : list_(&list) { GoTop(); }

void* DListSIterator::Take(DLink* link) {
  current_ = link;
  saved_next_ = link != nullptr ? link->NextLink() : nullptr;
  saved_prev_ = link != nullptr ? link->PrevLink() : nullptr;
  return link != nullptr ? link->Data() : nullptr;
}

void* DListSIterator::GoTop() { return Take(list_->TopNode()); }

void* DListSIterator::GoEnd() { return Take(list_->EndNode()); }

void* DListSIterator::Next() {
  if (saved_next_ == nullptr) {
    current_ = nullptr;
    return nullptr;
  }
  return Take(saved_next_);
}

void* DListSIterator::Previous() {
  if (saved_prev_ == nullptr) {
    current_ = nullptr;
    return nullptr;
  }
  return Take(saved_prev_);
}

void DListSIterator::Delete() {
  if (current_ == nullptr) return;
  list_->Delete(current_);
  current_ = nullptr;  // the link may be freed now; the saved links carry on
}
