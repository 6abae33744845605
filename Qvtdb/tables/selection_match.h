// How one selection condition judges a value: shared by the tables' own selection and by
// every other place that tests values against the same conditions, so a condition means
// the same wherever it is applied.
#pragma once

#include <cstdint>

#include "Qvtdb/export.h"
#include "Qvtdb/fields/field_type.h"

class SingleSelection;

// Whether a text search finds sought in value: by similarity, by the base library's one
// compiled search pattern (a pattern that cannot run matches nothing), or as a part of the
// text, each with or without case as the selection's flags say. sought is not empty: what
// an empty sought text matches is the caller's rule.
QVTDB_API bool SelectionSearchMatches(const SingleSelection& selection, const char* value, const char* sought);

// Whether a TypeCompare result (value against the sought one) satisfies a comparison kind;
// an unknown kind holds for nothing.
QVTDB_API bool SelectionComparisonHolds(std::int32_t kind, result_compare order);
