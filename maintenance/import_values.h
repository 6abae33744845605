// Converting an import record's raw values for their fields: numbers with "," and the
// entry's addend, fixed texts with the carry of a word-wrapped rest into the following
// continuation entries, yes/no from "jJyYtT1", anything else as read.
#pragma once

#include <string>
#include <vector>

#include "maintenance/export.h"
#include "maintenance/import_description.h"

class DBField;

namespace qvtserv {

// One converted value per entry of the layout. fields has one entry per layout entry
// (null: the entry has no field); raw holds the values taken from the input.
QVTSERV_API std::vector<std::string> ConvertValues(const ImportLayout& layout,
                                                   const std::vector<DBField*>& fields,
                                                   const std::vector<std::string>& raw);

}  // namespace qvtserv
