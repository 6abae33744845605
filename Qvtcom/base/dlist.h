// Double-linked intrusive list of untyped data pointers: DList, its links DLink, the iterators
// DListIterator and DListSIterator. A link comes from the caller (often embedded in the object
// it holds) or is allocated by the list, which frees only the links it allocated, never data.
// Thread safety: no operation locks. Users sharing a list between threads bracket their list
// work with the list's own recursive lock (Lock/Unlock, or std::lock_guard<DList>).
#pragma once

#include <cstdint>
#include <mutex>

#include "Qvtcom/export.h"

class DList;

class QVTCOM_API DLink {
 public:
  // Flag value of a link that the list allocated and will free.
  static constexpr std::int16_t kAllocatedByList = 1;

  DLink() = default;
  // A link with the given flag and nothing else set.
  explicit DLink(int flag) : flag_(static_cast<std::int16_t>(flag)) {}

  // Data of the neighbouring element, null when there is none.
  void* Next() const { return next_ != nullptr ? next_->data_ : nullptr; }
  void* Prev() const { return prev_ != nullptr ? prev_->data_ : nullptr; }

  DLink* NextLink() const { return next_; }
  DLink* PrevLink() const { return prev_; }
  void* Data() const { return data_; }
  std::int16_t Flag() const { return flag_; }

 private:
  friend class DList;

  DLink* next_ = nullptr;
  DLink* prev_ = nullptr;
  void* data_ = nullptr;
  std::int16_t flag_ = 0;
};

// Operations that take a `link` use it when it is not null and allocate one otherwise; they
// return the link that now holds the data.
class QVTCOM_API DList {
 public:
  DList() = default;
  // Leaves links and data as they are: links that the list allocated and that are still in
  // it are not freed (the caller's links may already be gone, so the list does not walk them).
  ~DList() = default;
  DList(const DList&) = delete;
  DList& operator=(const DList&) = delete;

  // Forgets every element without touching any link.
  void Init();

  DLink* Insert(void* data, DLink* link = nullptr);  // in front
  DLink* Push(void* data);                           // in front, allocated link
  DLink* Add(void* data, DLink* link = nullptr);     // at the end
  // Before `before`, or in front when it is null.
  DLink* InsertBefore(void* data, DLink* before, DLink* link = nullptr);
  // After `after`, or at the end when it is null.
  DLink* AddAfter(void* data, DLink* after, DLink* link = nullptr);

  // Unlinks `link`, clears its neighbours and frees it when the list allocated it.
  // REQUIRES: link is null or in this list. A null link, and a link whose cleared neighbours
  // show that it is in no list (deleted twice), leave the list unchanged.
  void Delete(DLink* link);
  // Removes the first element and returns its data; null when the list is empty.
  void* Pop();
  // Removes every element as Delete does; the data stays.
  void Clear();

  void* GetTop() const { return first_ != nullptr ? first_->data_ : nullptr; }
  void* GetEnd() const { return last_ != nullptr ? last_->data_ : nullptr; }
  DLink* TopNode() const { return first_; }
  DLink* EndNode() const { return last_; }
  // Data of the element after or before `link`; null at either end or for a null link.
  void* Next(const DLink* link) const { return link != nullptr ? link->Next() : nullptr; }
  void* Previous(const DLink* link) const { return link != nullptr ? link->Prev() : nullptr; }
  std::int32_t GetCount() const { return count_; }

  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  // BasicLockable, for std::lock_guard<DList>.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  static DLink* Prepare(void* data, DLink* link);
  DLink* LinkBetween(DLink* link, DLink* prev, DLink* next);

  DLink* first_ = nullptr;
  DLink* last_ = nullptr;
  std::int32_t count_ = 0;
  std::recursive_mutex mutex_;
};

// Walks a list by the links' own pointers. After deleting its current element the caller
// must reposition it (GoTop or GoTo). Every positioning operation returns the data at the
// new position, or null when it is off the list (where Next and Previous stay).
class QVTCOM_API DListIterator {
 public:
  DListIterator() = default;
  explicit DListIterator(DList& list) { SetList(list); }

  // Attaches to `list` and goes to its first element; nonzero when there is one.
  int SetList(DList& list);
  void* GoTop();
  void* GoEnd();
  void* Next();
  void* Previous();
  // Goes to the first element whose data is `data`; null (and off the list) when none is.
  void* GoTo(const void* data);
  DLink* Current() const { return current_; }
  // Deletes the current element from the list; the iterator is then off the list.
  void Delete();

 private:
  void* Take(DLink* link);

  DLink* current_ = nullptr;
  DList* list_ = nullptr;
};

// The iterator under which the current element may be deleted (through the iterator or the
// list): on every new position it saves the neighbours, and Next and Previous move to the
// saved links. When the saved link is null they return null and keep the saved links.
// Only the current element may be deleted during the walk.
class QVTCOM_API DListSIterator {
 public:
  // Starts on the first element.
  explicit DListSIterator(DList& list);

  void* GoTop();
  void* GoEnd();
  void* Next();
  void* Previous();
  // Deletes the current element from the list; Next and Previous continue from it.
  void Delete();

 private:
  void* Take(DLink* link);

  DLink* current_ = nullptr;
  DLink* saved_next_ = nullptr;
  DLink* saved_prev_ = nullptr;
  DList* list_;
};
