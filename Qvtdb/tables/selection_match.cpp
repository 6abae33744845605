#include "Qvtdb/tables/selection_match.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/search_pattern.h"
#include "Qvtcom/text/text_search.h"
#include "Qvtdb/tables/selection.h"
#include "platform/base/real_functions.h"

namespace {

// How many characters a similarity search lets differ: the integer part of the sought
// text's length to the power 0.33 (1 up to 8 characters, 2 up to 27, 3 up to 66, then 4).
int SimilarityTolerance(std::size_t length) {
  return static_cast<int>(platform::Real().pow(static_cast<double>(length), 0.33));
}

}  // namespace

bool SelectionSearchMatches(const SingleSelection& selection, const char* value, const char* sought) {
  const bool ignoreCase = (selection.flags & SingleSelection::kIgnoreCase) != 0;
  if ((selection.flags & SingleSelection::kSimilarity) != 0)
    return alike(value, sought, SimilarityTolerance(std::strlen(sought)), ignoreCase) != 0;
  if ((selection.flags & SingleSelection::kRegularExpression) != 0) {
    try {
      return regex_match(value, ignoreCase ? 1 : 0) != 0;
    } catch (const QVTError&) {
      return false;  // a damaged pattern matches nothing
    }
  }
  return instr(value, sought, ignoreCase) != nullptr;
}

bool SelectionComparisonHolds(std::int32_t kind, result_compare order) {
  switch (kind) {
    case SingleSelection::kLess:
      return order == kResultLess;
    case SingleSelection::kLessOrEqual:
      return order != kResultGreater;
    case SingleSelection::kEqual:
      return order == kResultEqual;
    case SingleSelection::kNotEqual:
      return order != kResultEqual;
    case SingleSelection::kGreaterOrEqual:
      return order != kResultLess;
    case SingleSelection::kGreater:
      return order == kResultGreater;
    default:
      return false;
  }
}
