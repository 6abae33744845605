// FKeyList: the function-key definitions a window or dialog shows, newest first. It
// points into the command table and never owns a definition. Taking a definition out
// unbinds its key slot in the global key table (a definition that is no longer listed
// must not keep a key of its own there).
//
// Threads: the list has its own lock; any thread may build it.
#pragma once

#include <mutex>
#include <vector>

#include "Qvt/keys/command_table.h"
#include "Qvt/keys/export.h"

class QVT_KEYS_API FKeyList {
 public:
  FKeyList() = default;
  FKeyList(const FKeyList&) = delete;
  FKeyList& operator=(const FKeyList&) = delete;
  ~FKeyList();

  // Moves the definition to the front (an earlier occurrence goes); null is ignored.
  FKeyList& Add(FKeyDef* def);
  // Removes every occurrence and unbinds the definition's key slot.
  void Remove(FKeyDef* def);
  // Removes every definition; one that is the global binding of its slot is unbound.
  void Clear();

  // A copy, front first.
  std::vector<FKeyDef*> Items() const;

 private:
  void Unbind(FKeyDef* def);

  mutable std::mutex mutex_;
  std::vector<FKeyDef*> items_;  // guarded by mutex_; front first
};
