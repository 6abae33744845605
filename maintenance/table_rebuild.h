// The table rebuilds that a start of the maintenance finishes after a kill
// (interrupted_work.h), each under the maintenance lock its caller holds.
#pragma once

#include <string>
#include <vector>

#include "Qvtcom/base/sstring.h"

namespace qvtserv {

// The index of the table built anew from its record file; false when it failed (the
// failure reported).
bool RebuildIndexUnlocked(const SString& table);

// The second phase's rebuild of one table, cut off after its export: `step` is what its
// mark names after "UPDATE TABLES" (client folder, table, symbol files). Reads the work
// file into the emptied table; raises QVTError when that fails (the work file stays).
void FinishTableRebuild(const std::vector<std::string>& step);

// The table's files and those of its extended table deleted, as far as they are there.
void RemoveTableFiles(const std::string& table);

// The mark line of the second phase's rebuild of `table` in `client`.
std::string TableRebuildStep(const std::string& client, const std::string& table, const std::string& tableSymbols,
                             const std::string& extendedSymbols, const std::string& textSymbols);

}  // namespace qvtserv
