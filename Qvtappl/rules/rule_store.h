// Store checks and helpers shared by the rule documents and their items: counts read
// from a store must fit the bytes left, value lengths must fit a record, and the item
// list of a document loads object by object in the document's own mode.
#pragma once

#include <cstdint>
#include <memory>

#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/persistent_store.h"

namespace qvtrules {

// Least stored bytes of one item object (object header, the item's base part).
inline constexpr std::int64_t kMinStoredItemBytes = 24;
// The longest value an item may ask for: the longest record of the engine.
inline constexpr std::int32_t kMaxValueLength = 32767;

// Throws QVTError "Load - File Corrupt Error: <what> <count> ..." when count is negative
// or count records of minBytesEach cannot fit the bytes left.
void CheckRuleCount(persistent_store& store, std::int64_t count, std::int64_t minBytesEach, const char* what);
// Throws QVTError for a value length outside 0 to kMaxValueLength.
void CheckValueLength(std::int32_t length);

[[noreturn]] void ThrowInvalidObjectType();

// Loads one stored object; throws QVTError "Invalid Object Type" when it is no Item.
template <typename Item>
std::unique_ptr<Item> LoadRuleItem(persistent_store& store) {
  std::unique_ptr<persistent> object = persistent::load(store);
  auto* item = dynamic_cast<Item*>(object.get());
  if (item == nullptr) ThrowInvalidObjectType();
  object.release();
  return std::unique_ptr<Item>(item);
}

}  // namespace qvtrules
