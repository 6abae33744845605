// Single-linked intrusive list of untyped data pointers: SList with its links SLink and the
// iterator SListIterator. A link comes from the caller (often embedded in the object
// it holds) or is allocated by the list, which frees only the links it allocated, never data.
// Thread safety: no operation locks. Users sharing a list between threads bracket their list
// work with the list's own recursive lock (Lock/Unlock, or std::lock_guard<SList>).
#pragma once

#include <cstdint>
#include <mutex>

#include "Qvtcom/export.h"

class QVTCOM_API SLink {
 public:
  // Flag value of a link that the list allocated and will free.
  static constexpr std::int16_t kAllocatedByList = 1;

  SLink() = default;
  // A link with the given flag and nothing else set.
  explicit SLink(int flag) : flag_(static_cast<std::int16_t>(flag)) {}

  SLink* NextLink() const { return next_; }
  void* Data() const { return data_; }
  std::int16_t Flag() const { return flag_; }

 private:
  friend class SList;

  SLink* next_ = nullptr;
  void* data_ = nullptr;
  std::int16_t flag_ = 0;
};

// Operations that take a `link` use it when it is not null and allocate one otherwise; they
// return the link that now holds the data.
class QVTCOM_API SList {
 public:
  SList() = default;
  // Leaves links and data as they are (see DList).
  ~SList() = default;
  SList(const SList&) = delete;
  SList& operator=(const SList&) = delete;

  SLink* Insert(void* data, SLink* link = nullptr);  // in front
  SLink* Push(void* data);                           // in front, allocated link
  SLink* Add(void* data, SLink* link = nullptr);     // at the end
  // Removes the first element and returns its data; null when the list is empty.
  void* Pop();
  // Removes the element of `link` (null: the first), clears its next link and frees it when
  // the list allocated it. Meant for the first link; another link of the list is found by a
  // walk from the front, and a link that is not in the list leaves it unchanged.
  void Delete(SLink* link);

  void* GetTop() const { return first_ != nullptr ? first_->data_ : nullptr; }
  void* GetEnd() const { return last_ != nullptr ? last_->data_ : nullptr; }
  SLink* TopNode() const { return first_; }
  // Data of the element after `link`; null at the end or for a null link.
  void* Next(const SLink* link) const;
  std::int32_t GetCount() const { return count_; }

  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  // BasicLockable, for std::lock_guard<SList>.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  static SLink* Prepare(void* data, SLink* link);

  SLink* first_ = nullptr;
  SLink* last_ = nullptr;
  std::int32_t count_ = 0;
  std::recursive_mutex mutex_;
};

// Walks a list; saves the next link on every new position, so the current element may be
// deleted during the walk. Positioning returns the data there, or null off the list.
class QVTCOM_API SListIterator {
 public:
  // Starts on the first element.
  explicit SListIterator(SList& list);

  void* GoTop();
  // Moves to the saved next link; null (keeping the saved link) when there is none.
  void* Next();
  SLink* Current() const { return current_; }

 private:
  void* Take(SLink* link);

  SLink* current_ = nullptr;
  SLink* saved_next_ = nullptr;
  SList* list_;
};
