// CItemLock: holds an item's critical section for the life of a scope, so that an
// item's formatting and drawing see its texts and values whole while another thread
// changes them. The section is re-entrant: an item may lock itself again inside.
#pragma once

#include "platform/processes/critical_section.h"

class CItemLock {
 public:
  explicit CItemLock(platform::CriticalSection& itemSection) : section_(itemSection) {
    section_.Enter();
  }
  ~CItemLock() { section_.Leave(); }
  CItemLock(const CItemLock&) = delete;
  CItemLock& operator=(const CItemLock&) = delete;

 private:
  platform::CriticalSection& section_;
};
