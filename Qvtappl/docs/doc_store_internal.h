// Checks shared by the loaders of the documents: a count or length read from a store must
// fit the bytes the store has left. Internal to the document library.
#pragma once

#include <cstdint>

class persistent_store;

namespace qvtappl::internal {

// Least bytes of one stored record, whatever the store's mode (text mode writes more).
inline constexpr std::int64_t kMinStoredHookBytes = 16;   // id, empty name, two integers
inline constexpr std::int64_t kMinStoredDFieldBytes = 36;  // DBField and DField parts, empty

// Throws QVTError "Load - File Corrupt Error: " + what + the count when count is negative
// or count records of at least minBytesEach bytes cannot fit the bytes left in store
// (unchecked when the store cannot tell).
void CheckDocStoredCount(persistent_store& store, std::int64_t count, std::int64_t minBytesEach,
                         const char* what);

}  // namespace qvtappl::internal
