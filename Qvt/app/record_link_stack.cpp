/*
 * Links are handed out newest first, and Pop tests for an empty stack and removes the entry under
 * one lock hold, so two threads cannot take the same entry.
 */
#include "Qvt/app/record_link_stack.h"

void RecordLinkStack::Push(std::int64_t link) {
  std::lock_guard lock(mutex_);
  links_.push_back(link);
}

std::unique_ptr<std::int64_t> RecordLinkStack::Pop() {
  std::lock_guard lock(mutex_);
  if (links_.empty()) return nullptr;
  auto link = std::make_unique<std::int64_t>(links_.back());
  links_.pop_back();
  return link;
}

void RecordLinkStack::Clear() {
  std::lock_guard lock(mutex_);
  links_.clear();
}

int RecordLinkStack::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(links_.size());
}
