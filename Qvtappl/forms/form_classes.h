// The stored classes a form document may hold: the groups and the item classes. Loading
// a group or an item creates only these, so that a damaged or hostile document cannot
// make objects of any other registered class. The designer's object stream loads with
// the same list.
#pragma once

#include <span>

#include "Qvtappl/export.h"

namespace qvtforms {

// The stored names (kStoredName) of CPrintGroup and every item class.
QVTAPPL_API std::span<const char* const> FormStoredClasses();

}  // namespace qvtforms
