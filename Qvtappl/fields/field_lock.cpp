// The field-storage lock, created on first use (at the latest by the static
// initialisation below) and deliberately never destroyed.
#include "Qvtappl/fields/field_lock.h"

platform::CriticalSection& FieldStorageLock() {
  static auto* const lock = new platform::CriticalSection;
  return *lock;
}

namespace {

// Creates the lock while the library loads, before any thread can race to create it.
[[maybe_unused]] platform::CriticalSection& fieldLockAtLoad = FieldStorageLock();

}  // namespace
