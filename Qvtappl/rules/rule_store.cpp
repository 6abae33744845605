// Store checks shared by the rule documents.
#include "Qvtappl/rules/rule_store.h"

#include <string>

#include "Qvtappl/docs/doc_store_internal.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/qvterror.h"

namespace qvtrules {

// A load stops here with an exception before a damaged count, value length or object type can be
// used.
void CheckRuleCount(persistent_store& store, std::int64_t count, std::int64_t minBytesEach, const char* what) {
  qvtappl::internal::CheckDocStoredCount(store, count, minBytesEach, what);
}

// Both ends pass: 0 and 32767 are accepted, while -1 and 32768 throw with the number in the
// message.
void CheckValueLength(std::int32_t length) {
  if (length >= 0 && length <= kMaxValueLength) return;
  throw QVTError((std::string(qvtcom::kLoadFileCorruptError) + ": value length " + std::to_string(length)).c_str());
}

void ThrowInvalidObjectType() { throw QVTError("Invalid Object Type"); }

}  // namespace qvtrules
