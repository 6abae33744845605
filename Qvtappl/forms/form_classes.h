// The stored classes a form document may hold: the groups and the item classes. Loading
// a group or an item creates only these, so that a damaged or hostile document cannot
// make objects of any other registered class. Internal to the document library.
#pragma once

#include <span>

namespace qvtforms {

// The stored names (kStoredName) of CPrintGroup and every item class.
std::span<const char* const> FormStoredClasses();

}  // namespace qvtforms
