// LockOwner: the holder of record locks. Locks tell owners apart by the owner's address
// alone; the display name is what lock queries report as the holder ("who has the
// record?"). An owner outlives every lock it holds.
#pragma once

#include "Qvtcom/base/sstring.h"

struct LockOwner {
  SString name;  // first member: the holder's display name

  LockOwner() = default;
  explicit LockOwner(const char* displayName) : name(displayName) {}
  LockOwner(const LockOwner&) = delete;
  LockOwner& operator=(const LockOwner&) = delete;
};
