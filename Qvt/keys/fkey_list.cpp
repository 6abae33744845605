// The function-key list.
#include "Qvt/keys/fkey_list.h"

#include <algorithm>

// Keeps definitions newest first and drops the global key binding of those taken out. The mutex
// covers only the list, and unbinding runs after it is released.
FKeyList::~FKeyList() { Clear(); }

FKeyList& FKeyList::Add(FKeyDef* def) {
  if (def == nullptr) return *this;
  bool was_listed = false;
  {
    std::lock_guard lock(mutex_);
    // A repeated Add moves the definition and also drops its global binding; a first Add leaves
    // that binding alone.
    was_listed = std::erase(items_, def) > 0;
    items_.insert(items_.begin(), def);
  }
  if (was_listed) Unbind(def);
  return *this;
}

void FKeyList::Remove(FKeyDef* def) {
  if (def == nullptr) return;
  {
    std::lock_guard lock(mutex_);
    std::erase(items_, def);
  }
  Unbind(def);
}

void FKeyList::Clear() {
  std::vector<FKeyDef*> taken;
  {
    std::lock_guard lock(mutex_);
    // The swap empties the list at once, so the unbinding works on a private vector.
    taken.swap(items_);
  }
  for (FKeyDef* def : taken) Unbind(def);
}

std::vector<FKeyDef*> FKeyList::Items() const {
  std::lock_guard lock(mutex_);
  return items_;
}

// Only the definition's own binding goes: a slot bound to another definition keeps it.
void FKeyList::Unbind(FKeyDef* def) {
  if (def->keySlot <= 0 || def->keySlot >= kKeySlotCount) return;
  FKeyDef*& bound = GlobalKeyTable()[static_cast<std::size_t>(def->keySlot)];
  if (bound == def) bound = nullptr;
}
